import { fireEvent, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { useShellActions } from "./context";
import { fixtureSnapshot } from "./fixture";
import { renderScreen } from "./testing";
import type { Role } from "../../core/records";
import type { Snapshot } from "./types";

const button = (name: string | RegExp) => screen.queryByRole("button", { name });
const linked = (sync: string): Snapshot => {
  const data = fixtureSnapshot();
  return { ...data, projects: data.projects.map((p) => (p.id === 1 ? { ...p, provider: "gitlab", sync } : p)) };
};

describe("controls by role", () => {
  it.each<[Role, boolean, boolean, boolean, boolean, boolean]>([
    // role, Add task, New project, Invite member, Delete project, Link GitHub
    ["owner", true, true, true, true, true],
    ["member", true, true, false, false, false],
    ["viewer", false, false, false, false, false],
    ["guest", true, false, false, false, false],
  ])("shows %s the controls of that role", (role, addTask, newProject, invite, deleteProject, linkGitHub) => {
    renderScreen({ role });
    expect([
      button("Add task") !== null,
      screen.queryAllByRole("button", { name: "New project" }).length === 2,
      button("Invite member") !== null,
      button("Delete project") !== null,
      button("Link GitHub") !== null,
    ]).toEqual([addTask, newProject, invite, deleteProject, linkGitHub]);
  });

  it("shows the role under the user's name, capitalised", () => {
    renderScreen({ role: "viewer" });
    expect(screen.getByRole("button", { name: /Profile/ }).textContent).toContain("Viewer");
  });
});

describe("the frame", () => {
  it.each([
    ["marks an unsynced repository with !", "failed", "GitLab!"],
    ["shows a synced repository plainly", "synced", "GitLab"],
  ])("%s", (_, sync, text) => {
    renderScreen({ data: linked(sync) });
    expect(button("Repository")?.textContent).toBe(text);
    expect(button("Link GitHub")).toBeNull();
  });

  it("counts every feed entry in the Inbox badge, and shows none for an empty feed", () => {
    const { rerender } = renderScreen();
    expect(button(/Inbox/)?.textContent).toBe("Inbox2");
    rerender({ data: fixtureSnapshot("owner", { feed: [] }) });
    expect(button(/Inbox/)?.textContent).toBe("Inbox");
  });

  it("shows Offline while the last fetch failed", () => {
    const { rerender } = renderScreen({ offline: true });
    expect(screen.getByText("Offline")).toBeTruthy();
    rerender({ offline: false });
    expect(screen.queryByText("Offline")).toBeNull();
  });

  it("groups four member chips and counts the rest", () => {
    renderScreen();
    const group = screen.getByRole("button", { name: "View team" });
    // Project WEB: five members who are not guests of another project.
    expect(group.querySelectorAll(".avatar")).toHaveLength(5);
    expect(group.textContent?.endsWith("+1")).toBe(true);
  });

  it("titles dialogs by name and closes them on a press on the veil, not inside the box", () => {
    renderScreen();
    fireEvent.click(screen.getByRole("button", { name: /Inbox/ }));
    expect(screen.getByRole("dialog", { name: "Inbox · Team activity" })).toBeTruthy();
    fireEvent.mouseDown(screen.getByRole("dialog"));
    expect(screen.getByRole("dialog")).toBeTruthy();
    fireEvent.mouseDown(document.querySelector(".veil")!);
    expect(screen.queryByRole("dialog")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Add task" }));
    expect(screen.getByRole("dialog", { name: "New task" })).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it.each([
    ["Linux x86_64", "Ctrl K"],
    ["Win32", "Ctrl K"],
    ["MacIntel", "⌘ K"],
  ])("names the search shortcut as %s does: %s", (platform, hint) => {
    const spy = vi.spyOn(navigator, "platform", "get").mockReturnValue(platform);
    try {
      renderScreen();
      expect(document.querySelector(".search-hint")?.textContent).toBe(hint);
    } finally {
      spy.mockRestore();
    }
  });

  it("shows a dialog's failure at its foot, after its content, where it moves nothing above", async () => {
    // A dialog body whose one button runs an action that the server refuses.
    function Probe() {
      const { runAction } = useShellActions();
      return (
        <ul>
          <li>
            <button type="button" onClick={() => void runAction("join", { code: "nope" })}>
              Join
            </button>
          </li>
        </ul>
      );
    }
    const save = vi.fn(async () => Promise.reject(new Error("That code is not valid.")));
    renderScreen({ save, dialogs: { Team: Probe } });
    fireEvent.click(screen.getByRole("button", { name: "Team" }));
    fireEvent.click(screen.getByRole("button", { name: "Join" }));
    const alert = await screen.findByRole("alert");
    expect(alert.textContent).toBe("That code is not valid.");
    expect(document.querySelector(".dialog-body")!.lastElementChild).toBe(alert);
  });

  it("expands the navigation as an overlay and collapses it from the shade or a scope", () => {
    renderScreen();
    fireEvent.click(screen.getByRole("button", { name: "Menu" }));
    fireEvent.click(screen.getByRole("button", { name: "Close navigation" }));
    expect(button("Close navigation")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Menu" }));
    fireEvent.click(screen.getByRole("button", { name: "All tasks" }));
    expect(button("Close navigation")).toBeNull();
  });

  it("keeps the chosen view when another workspace opens, and nothing else", () => {
    const { rerender } = renderScreen();
    fireEvent.click(screen.getByRole("button", { name: "List" }));
    fireEvent.change(screen.getByRole("searchbox"), { target: { value: "copy" } });
    const other = fixtureSnapshot("owner", { space: { id: 11, name: "Side Project", role: "owner" } });
    rerender({ data: other });
    expect(screen.getByRole("button", { name: "List" }).getAttribute("aria-pressed")).toBe("true");
    expect(screen.getByRole("searchbox")).toHaveProperty("value", "");
    fireEvent.click(screen.getByRole("button", { name: "Board" }));
  });
});
