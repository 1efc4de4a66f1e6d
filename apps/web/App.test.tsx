import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { App } from "./App";
import { snapshotJson } from "./core/records/fixture";
import { sendAction } from "./core/transport";

const workspace = vi.hoisted(() => ({ breaks: false }));

vi.mock("./core/transport", async (original) => ({
  ...(await original<typeof import("./core/transport")>()),
  sendAction: vi.fn(),
}));

vi.mock("./workspace/ComposedWorkspace", () => ({
  ComposedWorkspace: () => {
    if (workspace.breaks) throw new TypeError("Invalid URL");
    return <p>The workspace, drawn</p>;
  },
}));

afterEach(() => {
  vi.restoreAllMocks();
});

describe("App", () => {
  it("shows the brand mark", () => {
    vi.mocked(sendAction).mockReturnValue(new Promise(() => undefined));
    render(<App />);
    expect(screen.getByText("Orbilo")).toBeTruthy();
  });

  it("shows a failing workspace screen's notice on the holding screen, and Reload draws it afresh", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    vi.mocked(sendAction).mockResolvedValue({ ...snapshotJson(), realtime: null });
    workspace.breaks = true;
    render(<App />);
    expect((await screen.findByRole("alert")).textContent).toBe("Something went wrong in this part of Orbilo.");
    expect(logged.mock.calls.some(([text]) => String(text).startsWith("Orbilo: the workspace screen failed.\nTypeError: Invalid URL"))).toBe(true);
    workspace.breaks = false;
    await userEvent.setup().click(screen.getByRole("button", { name: "Reload" }));
    expect(await screen.findByText("The workspace, drawn")).toBeTruthy();
  });
});
