import { screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";
import type { Project, Role, Snapshot } from "../../core/records";
import { fixtureSnapshot } from "../../workspace/shell/fixture";
import { dialog, dialogTitle, renderWorkspace, sidebar } from "../testing";

const user = () => userEvent.setup({ delay: null });

type Answer = Parameters<typeof renderWorkspace>[1];

async function openForm(data: Snapshot = fixtureSnapshot(), answer: Answer = (_, __, shown) => shown) {
  const rendered = renderWorkspace(data, answer);
  await user().click(within(sidebar()).getAllByRole("button", { name: "New project" })[0]!);
  expect(dialogTitle()).toBe("New project");
  return rendered;
}

const nameField = () => screen.getByRole("textbox", { name: "Project name" });
const codeField = () => screen.getByRole("textbox", { name: "Project code" });
const create = () => screen.getByRole("button", { name: "Create project" });

describe("the New project form", () => {
  it("starts on the name with the first colour chosen", async () => {
    await openForm();
    expect(document.activeElement).toBe(nameField());
    expect(nameField().getAttribute("placeholder")).toBe("Website redesign");
    expect(create()).toHaveProperty("disabled", true);
    const swatches = within(screen.getByRole("group", { name: "Color" })).getAllByRole("button");
    expect(swatches.map((s) => s.getAttribute("aria-label"))).toEqual(["#6958da", "#ec7a3f", "#289e77", "#3888cd", "#cb529c"]);
    expect(swatches.map((s) => s.getAttribute("aria-pressed"))).toEqual(["true", "false", "false", "false", "false"]);
  });

  // Each row: the name, what is typed into the code field, the code shown, what is sent (null: nothing).
  it.each([
    ["3D print lab", "", "DPRI", "DPRI"],
    ["123", "", "", null],
    ["X", "", "X", null],
    ["Website", "web", "WEB", "WEB"],
  ])("for the name %j and the code %j shows %j and sends %j", async (name, typed, shown, sent) => {
    const { save } = await openForm();
    await user().type(nameField(), name);
    // Typing over the suggestion replaces it.
    if (typed) {
      await user().tripleClick(codeField());
      await user().keyboard(typed);
    }
    expect(codeField()).toHaveProperty("value", shown);
    await user().click(create());
    if (sent === null) {
      expect(save).not.toHaveBeenCalled();
      expect(dialogTitle()).toBe("New project");
    } else {
      expect(save).toHaveBeenCalledWith("project", { color: "#6958da", code: sent, name });
    }
  });

  it("shows the code's hint when the code is refused", async () => {
    await openForm();
    await user().type(nameField(), "X");
    expect(screen.queryByText("2 to 8 letters or numbers starting with a letter")).toBeNull();
    await user().click(create());
    expect(screen.getByText("2 to 8 letters or numbers starting with a letter")).toBeTruthy();
    expect(codeField().getAttribute("aria-invalid")).toBe("true");
    await user().type(codeField(), "Y");
    expect(screen.queryByText("2 to 8 letters or numbers starting with a letter")).toBeNull();
  });

  it("upper-cases a letter typed inside the code where it was typed", async () => {
    await openForm();
    await user().type(nameField(), "Website");
    await user().type(codeField(), "x", { initialSelectionStart: 1, initialSelectionEnd: 1 });
    await user().keyboard("y");
    expect(codeField()).toHaveProperty("value", "WXYEBS");
  });

  it("brings the suggestion back when the typed code is cleared", async () => {
    await openForm();
    await user().type(nameField(), "Website redesign");
    await user().tripleClick(codeField());
    await user().keyboard("ops");
    expect(codeField()).toHaveProperty("value", "OPS");
    await user().clear(codeField());
    expect(codeField()).toHaveProperty("value", "WEBS");
  });

  it("sends the chosen colour and opens the new project once the answer shows it", async () => {
    const lab: Project = { id: 40, name: "3D print lab", code: "DPRI", color: "#289e77" };
    const { save } = await openForm(fixtureSnapshot(), (_, __, shown) => ({ ...shown, projects: [lab, ...shown.projects] }));
    await user().type(nameField(), "3D print lab");
    await user().click(screen.getByRole("button", { name: "#289e77" }));
    expect(screen.getByRole("button", { name: "#289e77" }).getAttribute("aria-pressed")).toBe("true");
    await user().click(create());
    expect(save).toHaveBeenCalledWith("project", { color: "#289e77", code: "DPRI", name: "3D print lab" });
    expect(await screen.findByRole("heading", { level: 1, name: "3D print lab" })).toBeTruthy();
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("keeps the form open with the service's message", async () => {
    await openForm(fixtureSnapshot(), () => {
      throw new Error("Another project of this workspace already uses the code WEB. Choose another code.");
    });
    await user().type(nameField(), "Web");
    await user().click(create());
    expect((await within(dialog()).findByRole("alert")).textContent).toMatch(/already uses the code WEB/);
    expect(nameField()).toHaveProperty("value", "Web");
  });
});

describe("the Git choices of a new project", () => {
  it.each<Role>(["member"])("are not offered to a %s", async (role) => {
    await openForm(fixtureSnapshot(role, { connected: ["github", "gitlab"], configured: ["github", "gitlab"] }));
    expect(screen.queryByRole("checkbox")).toBeNull();
    expect(screen.queryByRole("button", { name: "Connect a Git provider" })).toBeNull();
    expect(screen.queryByText(/GitHub/)).toBeNull();
  });

  it("send the owner to Integrations and to the web or phone while nothing is connected", async () => {
    await openForm(fixtureSnapshot("owner", { connected: [], configured: ["github"] }));
    expect(screen.getByText("Connect GitHub in Orbilo on the web or phone.")).toBeTruthy();
    await user().click(screen.getByRole("button", { name: "Connect a Git provider" }));
    expect(dialogTitle()).toBe("Integrations");
  });

  it("show the owner how to set GitHub up while it is not configured", async () => {
    await openForm(fixtureSnapshot("owner", { connected: [], configured: [] }));
    const link = screen.getByRole("link", { name: "Set up GitHub" });
    expect(link.textContent).toBe("Create app");
    expect(link.getAttribute("target")).toBe("_blank");
    expect(new URL(link.getAttribute("href")!).searchParams.get("callback_urls[]")).toMatch(/\/api\/oauth\/github\/callback$/);
    expect(screen.getByText("GitHub App callback URL")).toBeTruthy();
  });

  it("create a repository on a connected provider, sent before the project's own fields", async () => {
    const { save } = await openForm(fixtureSnapshot("owner", { connected: ["gitlab", "github"] }));
    await user().type(nameField(), "Booking API");
    await user().click(screen.getByRole("checkbox", { name: "Create Git repository" }));
    const provider = screen.getByRole("combobox", { name: "Provider" });
    expect(within(provider).getAllByRole("option").map((o) => o.textContent)).toEqual(["GitLab", "GitHub"]);
    expect(provider).toHaveProperty("value", "gitlab");
    await user().selectOptions(provider, "github");
    await user().selectOptions(screen.getByRole("combobox", { name: "Visibility" }), "public");
    expect(screen.getByText("Members can post selected tasks and updates to this repository.")).toBeTruthy();

    // The repository is required and must be owner/name.
    await user().click(create());
    expect(save).not.toHaveBeenCalled();
    const repo = screen.getByRole("textbox", { name: "Owner and repository" });
    await user().type(repo, "corvane");
    await user().click(create());
    expect(save).not.toHaveBeenCalled();
    await user().type(repo, "/booking-api");
    await user().click(create());
    const [, body] = save.mock.calls[0]!;
    expect(Object.entries(body ?? {})).toEqual([
      ["provider", "github"],
      ["repo", "corvane/booking-api"],
      ["visibility", "public"],
      ["color", "#6958da"],
      ["code", "BOOK"],
      ["name", "Booking API"],
    ]);
  });
});
