import { cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from "vitest";
import { ErrorBoundary, PART_FAILED_TEXT } from "./ErrorBoundary";

let breaks = true;

function Fragile() {
  if (breaks) throw new TypeError("Invalid URL");
  return <p>Drawn</p>;
}

/** A part that fails beside one that keeps working. */
function Window({ onClose }: { onClose?: () => void }) {
  const [count, setCount] = useState(0);
  return (
    <>
      <button type="button" onClick={() => setCount(count + 1)}>
        Counted {count}
      </button>
      <ErrorBoundary part="the Board view" onClose={onClose}>
        <Fragile />
      </ErrorBoundary>
    </>
  );
}

let logged: MockInstance<typeof console.error>;

beforeEach(() => {
  breaks = true;
  logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
});

afterEach(() => {
  cleanup();
  logged.mockRestore();
});

const reports = () => logged.mock.calls.map(([first]) => first).filter((first) => typeof first === "string" && first.startsWith("Orbilo:"));

describe("a part that fails", () => {
  it("shows the notice with Reload, keeps the rest working and draws the part afresh on Reload", async () => {
    const user = userEvent.setup();
    render(<Window />);
    expect(screen.getByRole("alert").textContent).toBe(PART_FAILED_TEXT);
    await user.click(screen.getByRole("button", { name: "Counted 0" }));
    expect(screen.getByRole("button", { name: "Counted 1" })).toBeTruthy();

    breaks = false;
    await user.click(screen.getByRole("button", { name: "Reload" }));
    expect(screen.getByText("Drawn")).toBeTruthy();
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("offers Close instead when it is a dialog, and Close runs the dialog's close", async () => {
    const close = vi.fn();
    render(<Window onClose={close} />);
    expect(screen.queryByRole("button", { name: "Reload" })).toBeNull();
    await userEvent.setup().click(screen.getByRole("button", { name: "Close" }));
    expect(close).toHaveBeenCalledOnce();
  });

  it("sends the console the part, the error with its stack and where it failed in the tree", () => {
    render(<Window />);
    expect(reports()).toHaveLength(1);
    const [report] = reports() as string[];
    expect(report).toMatch(/^Orbilo: the Board view failed\.\nTypeError: Invalid URL\n\s+at /);
    expect(report).toMatch(/In the component tree:[\s\S]*Fragile/);
  });
});
