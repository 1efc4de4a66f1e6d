import { screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";
import { ServiceError } from "../../core/actions";
import { fixtureSnapshot } from "../../workspace/shell/fixture";
import { SECOND_SPACE, dialog, dialogTitle, renderWorkspace, sidebar, twoSpaces } from "../testing";

const user = () => userEvent.setup({ delay: null });

async function openWorkspaces() {
  await user().click(within(sidebar()).getByRole("button", { name: /Acme Design Team/ }));
  expect(dialogTitle()).toBe("Workspaces");
}

const entry = (name: string) => within(dialog()).getByRole("button", { name: new RegExp(`^${name}`) });

describe("the Workspaces dialog", () => {
  it("lists every workspace with its badge and marks the open one", async () => {
    renderWorkspace(twoSpaces());
    await openWorkspaces();
    expect(entry("Acme Design Team").textContent).toContain("Owner");
    expect(entry("Acme Design Team").getAttribute("aria-current")).toBe("true");
    expect(entry("Side Projects").textContent).toContain("Shared");
    expect(entry("Side Projects").getAttribute("aria-current")).toBeNull();
    expect(screen.getByRole("button", { name: "Delete workspace Acme Design Team" })).toHaveProperty("disabled", false);
    expect(screen.getByRole("button", { name: "Leave workspace Side Projects" })).toHaveProperty("disabled", false);
    expect(screen.queryByText(/Keep at least one workspace/)).toBeNull();
  });

  it("keeps a user's only workspace: the line shows and Delete is disabled", async () => {
    renderWorkspace(fixtureSnapshot());
    await openWorkspaces();
    expect(screen.getByText("Keep at least one workspace. Create or join another first.")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Delete workspace Acme Design Team" })).toHaveProperty("disabled", true);
  });

  it("fetches the open workspace again when it is chosen, then closes with Saved", async () => {
    const { save } = renderWorkspace(twoSpaces(), (_, __, shown) => shown);
    await openWorkspaces();
    await user().click(entry("Acme Design Team"));
    expect(save).toHaveBeenCalledWith("state", { space: 10 });
    expect(await screen.findByText("Saved")).toBeTruthy();
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("rebuilds the screen for another workspace chosen", async () => {
    const side = fixtureSnapshot("member", { space: SECOND_SPACE, projects: [], tasks: [] });
    const { save } = renderWorkspace(twoSpaces(), () => ({ ...side, spaces: twoSpaces().spaces }));
    await openWorkspaces();
    await user().click(entry("Side Projects"));
    expect(save).toHaveBeenCalledWith("state", { space: 20 });
    // The old screen goes away as a whole, its sidebar with it.
    await waitFor(() => expect(within(sidebar()).getByRole("button", { name: /Side Projects/ })).toBeTruthy());
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(screen.queryByText("Saved")).toBeNull();
  });

  it("creates a workspace and joins one with the code as typed", async () => {
    const { save } = renderWorkspace(twoSpaces());
    await openWorkspaces();
    await user().click(screen.getByRole("button", { name: "Create workspace" }));
    expect(save).not.toHaveBeenCalled();
    await user().type(screen.getByRole("textbox", { name: "New workspace" }), "Night Shift");
    await user().click(screen.getByRole("button", { name: "Create workspace" }));
    expect(save).toHaveBeenLastCalledWith("space", { name: "Night Shift" });

    await openWorkspaces();
    await user().type(screen.getByRole("textbox", { name: "Invitation code" }), " abcd-efgh ");
    await user().click(screen.getByRole("button", { name: "Join" }));
    expect(save).toHaveBeenLastCalledWith("join", { code: " abcd-efgh " });
  });

  it("keeps Create workspace and Join usable while a change is saved, the entries not", async () => {
    renderWorkspace(twoSpaces(), () => new Promise(() => {}));
    await openWorkspaces();
    await user().type(screen.getByRole("textbox", { name: "Invitation code" }), "SLOW");
    await user().click(screen.getByRole("button", { name: "Join" }));
    expect(entry("Side Projects")).toHaveProperty("disabled", true);
    expect(screen.getByRole("button", { name: "Leave workspace Side Projects" })).toHaveProperty("disabled", true);
    expect(screen.getByRole("button", { name: "Create workspace" })).toHaveProperty("disabled", false);
    expect(screen.getByRole("button", { name: "Join" })).toHaveProperty("disabled", false);
  });

  it("shows the service's refusal in the dialog and keeps it open", async () => {
    renderWorkspace(twoSpaces(), () => {
      throw new ServiceError("This invitation code is not valid. It may have expired or been used already.", 422);
    });
    await openWorkspaces();
    await user().type(screen.getByRole("textbox", { name: "Invitation code" }), "NOPE");
    await user().click(screen.getByRole("button", { name: "Join" }));
    expect((await within(dialog()).findByRole("alert")).textContent).toMatch(/not valid/);
    expect(dialogTitle()).toBe("Workspaces");
  });
});

describe("leaving and deleting a workspace", () => {
  it("leaves with name null and the open workspace as current", async () => {
    const { save } = renderWorkspace(twoSpaces());
    await openWorkspaces();
    await user().click(screen.getByRole("button", { name: "Leave workspace Side Projects" }));
    expect(dialogTitle()).toBe("Leave workspace");
    expect(dialog().textContent).toContain("Leave Side Projects? You’ll lose access to its projects and personal tasks.");
    await user().click(within(dialog()).getByRole("button", { name: "Leave workspace" }));
    expect(save).toHaveBeenCalledWith("leave-space", { space: 20, current: 10, name: null });
    expect(await screen.findByText("You left the workspace")).toBeTruthy();
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("deletes with the name as typed, after the service's refusal of a wrong one", async () => {
    const { save } = renderWorkspace(twoSpaces(), (action, body) => {
      if (action === "delete-space" && body.name !== "Acme Design Team") throw new ServiceError("Type the workspace name exactly to confirm.", 422);
      return {};
    });
    await openWorkspaces();
    await user().click(screen.getByRole("button", { name: "Delete workspace Acme Design Team" }));
    expect(dialogTitle()).toBe("Delete workspace");
    expect(within(dialog()).getByText("Acme Design Team", { selector: "strong" })).toBeTruthy();
    const field = screen.getByRole("textbox", { name: "Type Acme Design Team to confirm" });
    expect(field.getAttribute("autocomplete")).toBe("off");

    await user().type(field, "acme design team");
    await user().click(screen.getByRole("button", { name: "Delete permanently" }));
    expect(save).toHaveBeenLastCalledWith("delete-space", { space: 10, current: 10, name: "acme design team" });
    expect((await within(dialog()).findByRole("alert")).textContent).toBe("Type the workspace name exactly to confirm.");

    await user().clear(field);
    await user().type(field, "Acme Design Team");
    await user().click(screen.getByRole("button", { name: "Delete permanently" }));
    expect(await screen.findByText("Workspace deleted")).toBeTruthy();
  });

  it("goes back to Workspaces on Cancel and keeps the picked workspace", async () => {
    renderWorkspace(twoSpaces());
    await openWorkspaces();
    await user().click(screen.getByRole("button", { name: "Leave workspace Side Projects" }));
    await user().click(screen.getByRole("button", { name: "Cancel" }));
    expect(dialogTitle()).toBe("Workspaces");
  });

  it("says so when the picked workspace is gone", async () => {
    const { refresh } = renderWorkspace(twoSpaces());
    await openWorkspaces();
    await user().click(screen.getByRole("button", { name: "Leave workspace Side Projects" }));
    refresh(twoSpaces({ spaces: [fixtureSnapshot().space] }));
    expect(dialog().querySelector(".dialog-body")?.textContent).toBe("This workspace is no longer available.");
  });

  it("holds the confirmation while fewer than two workspaces are left", async () => {
    const { save, refresh } = renderWorkspace(twoSpaces());
    await openWorkspaces();
    await user().click(screen.getByRole("button", { name: "Leave workspace Side Projects" }));
    const confirm = within(dialog()).getByRole("button", { name: "Leave workspace" });
    expect(confirm).toHaveProperty("disabled", false);
    refresh(twoSpaces({ spaces: [SECOND_SPACE] }));
    expect(confirm).toHaveProperty("disabled", true);
    await user().click(confirm);
    expect(save).not.toHaveBeenCalled();
  });
});
