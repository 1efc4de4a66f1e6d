import { fireEvent, render, screen, within } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { fixtureSnapshot } from "../shell/fixture";
import { InboxList } from "./InboxList";

describe("the inbox", () => {
  it("lists entries of existing tasks in feed order and opens the editor on the entry's task", () => {
    const data = fixtureSnapshot("viewer", {
      feed: [
        { id: 9, task: 14, kind: "activity", author: 3, body: "moved to In Review", created_at: "2025-03-02T10:00:00Z" },
        { id: 8, task: 404, kind: "comment", author: 2, body: "about a deleted task", created_at: "2025-03-02T09:00:00Z" },
        { id: 7, task: 12, kind: "comment", author: 77, body: "first line\nsecond line", created_at: "2025-03-01T10:00:00Z" },
      ],
    });
    const openEditor = vi.fn();
    render(<InboxList data={data} openEditor={openEditor} />);

    const entries = screen.getAllByRole("button");
    expect(entries.map((entry) => entry.querySelector("strong")?.textContent)).toEqual(["Fix signup redirect", "Design the landing page"]);
    expect(within(entries[0]!).getByText("Alan Turing · moved to In Review")).toBeTruthy();
    // An unknown author leaves the name empty; the body keeps its line break.
    expect(entries[1]!.querySelector(".inbox-line")?.textContent).toBe(" · first line\nsecond line");
    expect(entries[0]!.querySelector("small")?.textContent).toBe(new Date("2025-03-02T10:00:00Z").toLocaleString());

    fireEvent.click(entries[1]!);
    expect(openEditor).toHaveBeenCalledExactlyOnceWith(data.tasks.find((task) => task.id === 12));
  });
});
