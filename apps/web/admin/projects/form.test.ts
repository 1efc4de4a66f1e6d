import { describe, expect, it } from "vitest";
import type { Provider } from "../../core/records";
import { EMPTY_FORM, EMPTY_GIT, REPO_PATTERN, canSubmit, nameAfterPick, projectPayload, providerOf, withLinking, type ProjectForm, type RepositoryChoice } from "./form";

const repo = (name: string): RepositoryChoice => ({ installation: 7, githubId: 99, page: 2, name });
const form = (fields: Partial<ProjectForm> = {}, git: Partial<ProjectForm["git"]> = {}): ProjectForm => ({
  ...EMPTY_FORM,
  name: "3D print lab",
  ...fields,
  git: { ...EMPTY_GIT, ...git },
});

describe("the project request", () => {
  // Each row: the form, the connected providers, the request in its key order.
  it.each<[string, ProjectForm, Provider[], Record<string, unknown>]>([
    ["no Git, suggested code", form(), [], { color: "#6958da", code: "DPRI", name: "3D print lab" }],
    ["typed code and colour", form({ code: "LAB", color: "#289e77" }), [], { color: "#289e77", code: "LAB", name: "3D print lab" }],
    ["name as typed", form({ name: "  Spaced " }), [], { color: "#6958da", code: "SPAC", name: "  Spaced " }],
    [
      "a new repository on the first connected provider",
      form({}, { create: true, repo: "corvane/lab" }),
      ["gitlab", "github"],
      { provider: "gitlab", repo: "corvane/lab", visibility: "private", color: "#6958da", code: "DPRI", name: "3D print lab" },
    ],
    [
      "a new public repository on the chosen provider",
      form({}, { create: true, provider: "github", repo: "a/b", visibility: "public" }),
      ["gitlab", "github"],
      { provider: "github", repo: "a/b", visibility: "public", color: "#6958da", code: "DPRI", name: "3D print lab" },
    ],
    [
      "a linked GitHub repository",
      form({}, { linking: true, chosen: repo("corvane/booking-api") }),
      ["github"],
      { installation: 7, githubId: 99, page: 2, color: "#6958da", code: "DPRI", name: "3D print lab" },
    ],
    ["an unticked repository box sends no Git keys", form({}, { repo: "a/b", provider: "github" }), ["github"], { color: "#6958da", code: "DPRI", name: "3D print lab" }],
  ])("%s", (_, given, connected, expected) => {
    const payload = projectPayload(given, connected);
    expect(payload).toEqual(expected);
    expect(Object.keys(payload)).toEqual(Object.keys(expected));
  });
});

describe("the Git choices", () => {
  it("ticking or unticking linking unticks creating", () => {
    const creating = { ...EMPTY_GIT, create: true };
    expect(withLinking(creating, true)).toMatchObject({ linking: true, create: false });
    expect(withLinking({ ...creating, linking: true }, false)).toMatchObject({ linking: false, create: false });
  });

  it.each<[Provider | null, Provider[], Provider | null]>([
    [null, ["github", "gitlab"], "github"],
    ["gitlab", ["github", "gitlab"], "gitlab"],
    ["gitlab", ["github"], "github"],
    [null, [], null],
  ])("a new repository with %s chosen and %j connected goes to %s", (chosen, connected, expected) => {
    expect(providerOf({ ...EMPTY_GIT, provider: chosen }, connected)).toBe(expected);
  });

  // Each row: the name, the previous pick, the new pick, the name after.
  it.each<[string, RepositoryChoice | null, string, string]>([
    ["", null, "corvane/booking-api", "booking-api"],
    ["   ", null, "corvane/booking-api", "booking-api"],
    ["booking-api", repo("corvane/booking-api"), "corvane/web", "web"],
    ["Booking", repo("corvane/booking-api"), "corvane/web", "Booking"],
    ["web", null, "corvane/site", "web"],
    ["", null, `o/${"r".repeat(100)}`, "r".repeat(80)],
  ])("the name %j after %j and picking %s is %j", (name, previous, next, expected) => {
    expect(nameAfterPick(name, previous, repo(next))).toBe(expected);
  });

  it.each([
    ["corvane/booking-api", true],
    ["_a/b.c-d", true],
    ["a/b/c", false],
    ["-a/b", false],
    ["a/.b", false],
    ["noslash", false],
    ["a/", false],
  ])("takes %j as an owner and repository: %s", (value, ok) => {
    expect(new RegExp(`^(?:${REPO_PATTERN})$`, "v").test(value)).toBe(ok);
  });
});

describe("Create project", () => {
  it.each<[string, ProjectForm, boolean, boolean]>([
    ["a named project", form(), false, true],
    ["while busy", form(), true, false],
    ["a blank name", form({ name: "  " }), false, false],
    ["linking with no repository picked", form({}, { linking: true }), false, false],
    ["linking with a repository picked", form({}, { linking: true, chosen: repo("a/b") }), false, true],
  ])("is allowed for %s: %s", (_, given, busy, allowed) => {
    expect(canSubmit(given, busy)).toBe(allowed);
  });
});
