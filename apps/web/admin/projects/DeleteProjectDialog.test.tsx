import { screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";
import { fixtureSnapshot } from "../../workspace/shell/fixture";
import { dialog, dialogTitle, renderWorkspace, sidebar } from "../testing";

const user = () => userEvent.setup({ delay: null });

async function openDelete(projectName: string, answer?: Parameters<typeof renderWorkspace>[1]) {
  const rendered = renderWorkspace(fixtureSnapshot(), answer);
  await user().click(within(sidebar()).getByRole("button", { name: projectName }));
  await user().click(screen.getByRole("button", { name: "Delete project" }));
  expect(dialogTitle()).toBe("Delete project");
  return rendered;
}

const confirmField = (code: string) => screen.getByRole("textbox", { name: `Type ${code} to confirm` });

describe("the Delete project dialog", () => {
  it("counts every task of the project, whatever the filters show", async () => {
    const rendered = renderWorkspace(fixtureSnapshot());
    await user().click(screen.getByRole("button", { name: "Filter" }));
    await user().selectOptions(screen.getByLabelText("Priority"), "High");
    await user().click(screen.getByRole("button", { name: "Delete project" }));
    expect(dialog().textContent).toContain("Permanently delete Website relaunch and its 3 tasks, comments, attachments and invitations? This cannot be undone.");
    expect(screen.queryByText(/linked repository/)).toBeNull();
    expect(rendered.save).not.toHaveBeenCalled();
  });

  it("speaks of a single task in the singular", async () => {
    await openDelete("Operations");
    expect(dialog().textContent).toContain("Permanently delete Operations and its 1 task, comments, attachments and invitations?");
  });

  it("names the provider where the repository stays", async () => {
    await openDelete("Mobile app");
    expect(screen.getByText("The linked repository and its issues will stay on GitHub.")).toBeTruthy();
  });

  it("refuses anything but the exact code, then deletes and opens the first project left", async () => {
    const { save } = await openDelete("Website relaunch", (_, __, shown) => ({ ...shown, projects: shown.projects.slice(1) }));
    const field = confirmField("WEB");
    expect(field.getAttribute("autocomplete")).toBe("off");
    await user().type(field, "web");
    await user().click(screen.getByRole("button", { name: "Delete permanently" }));
    expect(save).not.toHaveBeenCalled();
    expect((field as HTMLInputElement).validationMessage).toBe("Type WEB to confirm");

    await user().clear(field);
    await user().type(field, "WEB");
    await user().click(screen.getByRole("button", { name: "Delete permanently" }));
    expect(save).toHaveBeenCalledWith("delete-project", { project: 1, code: "WEB" });
    expect(await screen.findByText("Project deleted")).toBeTruthy();
    expect(await screen.findByRole("heading", { level: 1, name: "Mobile app" })).toBeTruthy();
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("opens My tasks when no project is left", async () => {
    await openDelete("Website relaunch", (_, __, shown) => ({ ...shown, projects: [] }));
    await user().type(confirmField("WEB"), "WEB");
    await user().click(screen.getByRole("button", { name: "Delete permanently" }));
    expect(await screen.findByRole("heading", { level: 1, name: "My tasks" })).toBeTruthy();
    expect(screen.getByText("Project deleted")).toBeTruthy();
  });

  it("closes on Cancel without sending", async () => {
    const { save } = await openDelete("Operations");
    await user().click(screen.getByRole("button", { name: "Cancel" }));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(save).not.toHaveBeenCalled();
  });
});
