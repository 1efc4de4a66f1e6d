import { describe, expect, it } from "vitest";
import type { Project, Task } from "../../core/records";
import { PROJECTS, snapshot, task } from "./fixture";
import { gitOffer, gitProject, issueFlags, updateIssueLabel } from "./gitBox";

const linked = PROJECTS[1]!;

describe("gitOffer", () => {
  it.each<[string, Partial<Project>, string[], Partial<Task>, string]>([
    ["the repository link is not complete", { sync: "pending" }, ["github"], { issue: 3 }, "link-pending"],
    ["the project has no sync state yet", { sync: undefined }, ["github"], {}, "link-pending"],
    ["the provider was disconnected", {}, ["gitlab"], { issue: 3 }, "reconnect"],
    ["the task's change is on its way", {}, ["github"], { sync: "pending", issue: 3 }, "sync-pending"],
    ["the task's change is uncertain", {}, ["github"], { sync: "uncertain" }, "sync-pending"],
    ["the task has an issue", {}, ["github"], { issue: 3, sync: "failed" }, "update"],
    ["the task has no issue", {}, ["github"], {}, "create"],
  ])("when %s", (_, projectFields, connected, taskFields, kind) => {
    const data = snapshot("member", { connected: connected as never });
    expect(gitOffer(data, { ...linked, ...projectFields }, task(5, { project: 2, ...taskFields })).kind).toBe(kind);
  });

  it.each([
    [{ error: "GitHub is slow" }, "GitHub is slow"],
    [{}, "Sync pending"],
  ])("shows the task's error or a pending note while it syncs", (fields, text) => {
    expect(gitOffer(snapshot(), linked, task(5, { project: 2, sync: "pending", ...fields }))).toEqual({ kind: "sync-pending", text });
  });
});

describe("gitProject", () => {
  it.each<[string, string, number | null, boolean]>([
    ["a member on a linked project", "member", 2, true],
    ["a guest on a linked project", "guest", 2, false],
    ["a project without repository", "owner", 1, false],
    ["a personal task", "owner", null, false],
  ])("%s", (_, role, project, shown) => {
    expect(gitProject(snapshot(role as never), task(5, { project })) !== null).toBe(shown);
  });
});

describe("updateIssueLabel", () => {
  it.each([
    ["In Progress", "Update linked issue · open · quil:in-progress"],
    ["Done", "Update linked issue · closed · quil:done"],
  ])("for %s", (status, label) => {
    expect(updateIssueLabel(status)).toBe(label);
  });
});

describe("issueFlags", () => {
  const ticked = { createIssue: true, updateIssue: true };
  it.each([
    [{ kind: "create" } as const, { createIssue: true, updateIssue: false }],
    [{ kind: "update" } as const, { createIssue: false, updateIssue: true }],
    [{ kind: "reconnect" } as const, { createIssue: false, updateIssue: false }],
    [null, { createIssue: false, updateIssue: false }],
  ])("sends only the offered choice", (offer, flags) => {
    expect(issueFlags(offer, ticked)).toEqual(flags);
  });
});
