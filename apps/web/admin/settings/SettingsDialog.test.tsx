import { screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { dialog, dialogTitle, renderWorkspace, sidebar, twoSpaces } from "../testing";

const user = () => userEvent.setup({ delay: null });

describe("the Settings dialog", () => {
  it.each([
    ["Settings", () => within(sidebar()).getByRole("button", { name: "Settings" })],
    ["the profile button", () => screen.getByRole("button", { name: "Profile: Ada Lovelace" })],
    ["My account", () => screen.getByRole("button", { name: "My account" })],
  ])("opens from %s with the person first", async (_, opener) => {
    renderWorkspace(twoSpaces());
    await user().click(opener());
    expect(dialogTitle()).toBe("Settings");
    const profile = within(dialog()).getByRole("region", { name: "Ada Lovelace" });
    expect(profile.textContent).toContain("ada@example.com");
  });

  it.each([
    ["Workspaces", "Workspaces"],
    ["Integrations", "Integrations"],
    ["Security and devices", "Security"],
  ])("the row %s opens the dialog %s", async (row, title) => {
    renderWorkspace(twoSpaces());
    await user().click(screen.getByRole("button", { name: "My account" }));
    await user().click(within(dialog()).getByRole("button", { name: row }));
    expect(dialogTitle()).toBe(title);
  });

  it("keeps the Desktop notifications switch on this computer, on until turned off", async () => {
    renderWorkspace(twoSpaces());
    await user().click(screen.getByRole("button", { name: "My account" }));
    const toggle = within(dialog()).getByRole("switch", { name: "Desktop notifications" });
    expect(toggle).toHaveProperty("checked", true);
    await user().click(toggle);
    expect(toggle).toHaveProperty("checked", false);
    expect(localStorage.getItem("cq-notify")).toBe("0");
    await user().click(within(dialog()).getByText("Desktop notifications"));
    expect(toggle).toHaveProperty("checked", true);
    expect(localStorage.getItem("cq-notify")).toBe("1");
  });

  it.each([
    ["Sign out", {}],
    ["Sign out all devices", { all: true }],
  ])("%s sends logout", async (button, body) => {
    const { save } = renderWorkspace(twoSpaces());
    await user().click(screen.getByRole("button", { name: "My account" }));
    await user().click(within(dialog()).getByRole("button", { name: button }));
    expect(save).toHaveBeenCalledWith("logout", body);
  });

  describe("with changes waiting on this computer", () => {
    const waiting = (count: number) =>
      Array.from({ length: count }, (_, i) => ({
        seq: i + 1,
        account: "A",
        space: 1,
        requestId: `r${i}`,
        createdAt: 0,
        change: { kind: "comment" as const, task: 12, body: "Hi" },
        state: { kind: "waiting" as const },
      }));

    it.each([
      [2, "2 changes have not been sent. Sign out and discard them?"],
      [1, "1 change has not been sent. Sign out and discard it?"],
    ])("asks before signing out with %i waiting, and Cancel keeps them", async (count, question) => {
      const forgetAccount = vi.fn(async () => {});
      const outbox = { entries: waiting(count), marks: new Map(), sending: false, sendNow: () => {}, discard: async () => {} };
      const { save } = renderWorkspace(twoSpaces(), () => ({}), { outbox, forgetAccount });
      await user().click(screen.getByRole("button", { name: "My account" }));
      await user().click(within(dialog()).getByRole("button", { name: "Sign out" }));
      expect(within(dialog()).getByText(question)).toBeTruthy();
      await user().click(within(dialog()).getByRole("button", { name: "Cancel" }));
      expect(save).not.toHaveBeenCalled();
      await user().click(within(dialog()).getByRole("button", { name: "Sign out" }));
      await user().click(within(dialog()).getByRole("button", { name: "Sign out" }));
      expect(save).toHaveBeenCalledWith("logout", {});
      await vi.waitFor(() => expect(forgetAccount).toHaveBeenCalled());
    });
  });
});
