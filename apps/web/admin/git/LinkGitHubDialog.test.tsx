import { screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it, vi } from "vitest";
import type { Snapshot } from "../../core/records";
import { fixtureSnapshot } from "../../workspace/shell/fixture";
import { dialog, renderWorkspace, sidebar } from "../testing";

const listed = vi.hoisted(() => vi.fn());
vi.mock("../../core/actions", async (original) => ({ ...(await original<typeof import("../../core/actions")>()), sendDirect: listed }));

const user = () => userEvent.setup({ delay: null });
const repo = (id: number, name: string, extra = {}) => ({ id, name, visibility: "private", unavailable: false, ...extra });

// Two pages of accounts; acme has two pages of repositories.
const pages: Record<string, { items: unknown[]; more: boolean }> = {
  "-1": { items: [{ id: 1, name: "acme" }], more: true },
  "-2": { items: [{ id: 2, name: "octo" }], more: false },
  "1-1": { items: [repo(11, "acme/api"), repo(12, "acme/old", { unavailable: true })], more: true },
  "1-2": { items: [repo(13, "acme/web", { visibility: "public" })], more: false },
  "2-1": { items: [repo(21, "octo/site")], more: false },
};

beforeEach(() => {
  listed.mockReset();
  listed.mockImplementation(async (_action: string, body: { installation?: number; page: number }) => pages[`${body.installation ?? ""}-${body.page}`]);
});

async function openLink(data: Snapshot = fixtureSnapshot()) {
  const rendered = renderWorkspace(data);
  await user().click(within(sidebar()).getByRole("button", { name: "Website relaunch" }));
  await user().click(screen.getByRole("button", { name: "Link GitHub" }));
  await within(dialog()).findByRole("button", { name: /acme\/api/ });
  return rendered;
}

const linkButton = () => screen.getByRole("button", { name: "Link repository" }) as HTMLButtonElement;

describe("the Link GitHub dialog and its repository picker", () => {
  it("asks for accounts without an account, then that account's repositories, and pages each list", async () => {
    await openLink();
    expect(listed.mock.calls.slice(0, 2)).toEqual([
      ["github-repositories", { space: 10, page: 1 }],
      ["github-repositories", { space: 10, installation: 1, page: 1 }],
    ]);
    await user().click(screen.getByRole("button", { name: "Load more accounts" }));
    expect(await screen.findByRole("option", { name: "octo" })).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Load more accounts" })).toBeNull();
    await user().click(screen.getByRole("button", { name: "Load more repositories" }));
    expect(await screen.findByRole("button", { name: /acme\/web/ })).toBeTruthy();
    expect(listed).toHaveBeenLastCalledWith("github-repositories", { space: 10, installation: 1, page: 2 });
  });

  it("says a search matched nothing even when more pages exist, and lists unavailable repositories disabled", async () => {
    await openLink();
    const old = screen.getByRole("button", { name: /acme\/old/ }) as HTMLButtonElement;
    expect(old.disabled).toBe(true);
    expect(old.textContent).toContain("Archived, disabled or Issues unavailable");
    await user().type(screen.getByRole("searchbox", { name: "Search repositories" }), "zzz");
    expect(screen.getByText("No matches in the loaded repositories.")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Load more repositories" })).toBeTruthy();
  });

  it("links the selection with its page, and forgets it when another account is chosen", async () => {
    const { save } = await openLink();
    expect(linkButton().disabled).toBe(true);
    await user().click(screen.getByRole("button", { name: /acme\/api/ }));
    expect(screen.getByRole("button", { name: /acme\/api/ }).getAttribute("aria-pressed")).toBe("true");
    expect(screen.getByText("Linking acme/api. Members can post selected tasks and updates as issues.")).toBeTruthy();
    await user().click(linkButton());
    expect(save).toHaveBeenCalledWith("link-github", { project: 1, installation: 1, githubId: 11, page: 1 });

    await user().click(screen.getByRole("button", { name: "Link GitHub" }));
    await within(dialog()).findByRole("button", { name: /acme\/api/ });
    await user().click(screen.getByRole("button", { name: /acme\/api/ }));
    await user().click(screen.getByRole("button", { name: "Load more accounts" }));
    await user().selectOptions(await screen.findByRole("combobox", { name: "GitHub account" }), "octo");
    expect(await screen.findByRole("button", { name: /octo\/site/ })).toBeTruthy();
    expect(linkButton().disabled).toBe(true);
    expect(screen.queryByText(/^Linking/)).toBeNull();
  });

  it("shows a failed list's message without trying again by itself", async () => {
    listed.mockRejectedValueOnce(new Error("GitHub answered: Bad credentials"));
    renderWorkspace(fixtureSnapshot());
    await user().click(within(sidebar()).getByRole("button", { name: "Website relaunch" }));
    await user().click(screen.getByRole("button", { name: "Link GitHub" }));
    expect((await within(dialog()).findByRole("alert")).textContent).toBe("GitHub answered: Bad credentials");
    expect(listed).toHaveBeenCalledTimes(1);
    await user().click(screen.getByRole("button", { name: "Refresh repositories" }));
    expect(await screen.findByRole("button", { name: /acme\/api/ })).toBeTruthy();
  });

  it("offers the GitHub hint instead when GitHub is not connected", async () => {
    renderWorkspace({ ...fixtureSnapshot(), connected: [], configured: ["github"] });
    await user().click(within(sidebar()).getByRole("button", { name: "Website relaunch" }));
    await user().click(screen.getByRole("button", { name: "Link GitHub" }));
    expect(within(dialog()).getByText("Connect GitHub in Orbilo on the web or phone.")).toBeTruthy();
    expect(listed).not.toHaveBeenCalled();
  });
});

describe("the Repository dialog", () => {
  it("shows the link's state and lets the owner retry a failed creation", async () => {
    const data = fixtureSnapshot();
    const failed = { ...data, projects: data.projects.map((p) => (p.id === 2 ? { ...p, sync: "failed", error: "Install the GitHub App on acme/app, then retry.", url: "https://github.com/acme/app" } : p)) };
    const { save } = renderWorkspace(failed);
    await user().click(within(sidebar()).getByRole("button", { name: "Mobile app" }));
    await user().click(screen.getByRole("button", { name: "Repository" }));
    expect(within(dialog()).getByText("acme/app")).toBeTruthy();
    expect(within(dialog()).getByText("failed Install the GitHub App on acme/app, then retry.")).toBeTruthy();
    expect(screen.getByRole("link", { name: "Open repository ↗" }).getAttribute("href")).toBe("https://github.com/acme/app");
    await user().click(screen.getByRole("button", { name: "Retry creation" }));
    expect(save).toHaveBeenCalledWith("retry", { id: 2, kind: "project" });
  });

  it.each(["javascript:alert(1)", "data:text/html,hi", " jAvAsCrIpT:alert(1)"])("shows a repository address %j as no link", async (url) => {
    const data = fixtureSnapshot();
    renderWorkspace({ ...data, projects: data.projects.map((p) => (p.id === 2 ? { ...p, url } : p)) });
    await user().click(within(sidebar()).getByRole("button", { name: "Mobile app" }));
    await user().click(screen.getByRole("button", { name: "Repository" }));
    expect(within(dialog()).getByText("acme/app")).toBeTruthy();
    expect(screen.queryByRole("link", { name: "Open repository ↗" })).toBeNull();
  });

  it("opens Integrations from Manage integrations", async () => {
    renderWorkspace(fixtureSnapshot("member"));
    await user().click(within(sidebar()).getByRole("button", { name: "Mobile app" }));
    await user().click(screen.getByRole("button", { name: "Repository" }));
    expect(screen.queryByRole("button", { name: "Retry creation" })).toBeNull();
    await user().click(screen.getByRole("button", { name: "Manage integrations" }));
    expect(within(dialog()).getByRole("heading", { level: 2 }).textContent).toBe("Integrations");
  });
});
