import { screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";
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

  it.each([
    ["Sign out", {}],
    ["Sign out all devices", { all: true }],
  ])("%s sends logout", async (button, body) => {
    const { save } = renderWorkspace(twoSpaces());
    await user().click(screen.getByRole("button", { name: "My account" }));
    await user().click(within(dialog()).getByRole("button", { name: button }));
    expect(save).toHaveBeenCalledWith("logout", body);
  });
});
