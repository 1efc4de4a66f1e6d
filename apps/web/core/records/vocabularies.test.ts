import { describe, expect, it } from "vitest";
import {
  STATUSES,
  issueLabelFor,
  issueStateFor,
  priorityTone,
  providerName,
  spaceRoleLabel,
  statusTone,
  tagStyleIndex,
} from "./vocabularies";

describe("priorities", () => {
  it.each([
    ["High", "#e76064"],
    ["Medium", "#e8a03a"],
    ["Low", "#57a0d2"],
    ["Urgent", "#8e98aa"],
    ["constructor", "#8e98aa"],
  ])("%s has the flag tone %s", (priority, tone) => {
    expect(priorityTone(priority)).toBe(tone);
  });
});

describe("statuses", () => {
  it.each([
    ["Backlog", "#858699", "open", "quil:backlog"],
    ["To Do", "#8e98aa", "open", "quil:to-do"],
    ["In Progress", "#4385ea", "open", "quil:in-progress"],
    ["In Review", "#ef9b39", "open", "quil:in-review"],
    ["Blocked", "#da606d", "open", "quil:blocked"],
    ["Done", "#28ad82", "closed", "quil:done"],
  ])("%s has tone %s, issue state %s and label %s", (status, tone, state, label) => {
    expect(statusTone(status)).toBe(tone);
    expect(issueStateFor(status)).toBe(state);
    expect(issueLabelFor(status)).toBe(label);
  });

  it("keeps the board order", () => {
    expect(STATUSES).toEqual(["Backlog", "To Do", "In Progress", "In Review", "Blocked", "Done"]);
  });

  it("gives an unknown status a tone instead of nothing", () => {
    expect(statusTone("Archived")).toBe("#858699");
  });
});

describe("tagStyleIndex", () => {
  it.each([
    ["Design", 1],
    ["Backend", 2],
    ["Frontend", 3],
    ["QA", 4],
    ["Bug", 5],
    ["Content", 6],
    ["design", 0],
    ["DESIGN", 0],
    ["Design ", 0],
    ["", 0],
    ["Research", 0],
  ])("%j takes style %i", (tag, style) => {
    expect(tagStyleIndex(tag)).toBe(style);
  });
});

describe("labels", () => {
  it.each([
    ["github", "GitHub"],
    ["gitlab", "GitLab"],
    ["bitbucket", "GitLab"],
  ])("provider %s is named %s", (provider, name) => {
    expect(providerName(provider)).toBe(name);
  });

  it.each([
    ["owner", "Owner"],
    ["member", "Shared"],
    ["viewer", "Shared"],
    ["guest", "Shared"],
  ])("a workspace where the user is %s is listed as %s", (role, label) => {
    expect(spaceRoleLabel(role)).toBe(label);
  });
});
