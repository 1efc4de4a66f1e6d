import { fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from "vitest";
import { renderScreen } from "./testing";
import { setView } from "./viewStore";

const FAILED = "Something went wrong in this part of Orbilo.";

function Broken(): never {
  throw new TypeError("Invalid URL");
}

const button = (name: string | RegExp) => screen.getByRole("button", { name });
const views = () => within(screen.getByRole("group", { name: "Views" }));

let logged: MockInstance<typeof console.error>;

beforeEach(() => {
  logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
});

afterEach(() => {
  setView("Board");
  logged.mockRestore();
});

const reported = (part: string) => logged.mock.calls.some(([text]) => typeof text === "string" && text.startsWith(`Orbilo: ${part} failed.\nTypeError: Invalid URL`));

describe("a part of the workspace screen that fails", () => {
  it("in a dialog shows the notice with Close there, and the rest keeps working", () => {
    renderScreen({ dialogs: { Team: Broken } });
    fireEvent.click(button("Team"));
    const dialog = screen.getByRole("dialog", { name: "Team" });
    const notice = within(dialog).getByRole("alert");
    expect(notice.textContent).toBe(FAILED);
    expect(reported("the dialog Team")).toBe(true);
    // The board behind it is still there, and the dialog closes.
    expect(within(screen.getByRole("list", { name: "Tasks" })).getAllByRole("button").length).toBeGreaterThan(0);
    // The notice's own Close, beside the one in the title row.
    fireEvent.click(within(notice.parentElement!).getByRole("button", { name: "Close" }));
    expect(screen.queryByRole("dialog")).toBeNull();
    // Another dialog opens as ever.
    fireEvent.click(button(/Inbox/));
    expect(screen.getByRole("dialog", { name: "Inbox · Team activity" })).toBeTruthy();
    expect(screen.queryByText(FAILED)).toBeNull();
  });

  it("in a side sheet shows the notice in a box of its own, whose Close closes it", () => {
    renderScreen({ dialogs: { Preview: Broken } });
    fireEvent.click(within(screen.getByRole("list", { name: "Tasks" })).getAllByRole("button")[0]!);
    const box = screen.getByRole("dialog", { name: "Something went wrong" });
    expect(within(box).getByRole("alert").textContent).toBe(FAILED);
    expect(reported("the dialog Preview")).toBe(true);
    fireEvent.click(within(box).getByRole("button", { name: "Close" }));
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("in a view shows the notice with Reload there; the other views and the navigation keep working", () => {
    let breaks = true;
    function Fragile() {
      if (breaks) throw new TypeError("Invalid URL");
      return <p>The list, drawn</p>;
    }
    renderScreen({ views: { List: Fragile } });
    fireEvent.click(views().getByRole("button", { name: "List" }));
    const area = screen.getByRole("region", { name: "List view" });
    expect(within(area).getByRole("alert").textContent).toBe(FAILED);
    expect(reported("the List view")).toBe(true);

    fireEvent.click(button(/Inbox/));
    expect(screen.getByRole("dialog", { name: "Inbox · Team activity" })).toBeTruthy();
    fireEvent.click(within(screen.getByRole("dialog", { name: "Inbox · Team activity" })).getByRole("button", { name: "Close" }));

    breaks = false;
    fireEvent.click(within(area).getByRole("button", { name: "Reload" }));
    expect(within(area).getByText("The list, drawn")).toBeTruthy();

    breaks = true;
    fireEvent.click(views().getByRole("button", { name: "Board" }));
    expect(screen.getByRole("list", { name: "Tasks" })).toBeTruthy();
  });
});
