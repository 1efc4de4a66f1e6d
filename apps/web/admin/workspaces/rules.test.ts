import { describe, expect, it } from "vitest";
import type { Role, Space } from "../../core/records";
import { canRemoveWorkspace, deleteSpaceRequest, leaveSpaceRequest, removalOf } from "./rules";

const space = (id: number, role: Role = "owner"): Space => ({ id, name: `Space ${id}`, role });

describe("removing a workspace", () => {
  it.each([
    [[], false],
    [[space(1)], false],
    [[space(1), space(2, "member")], true],
    [[space(1), space(2), space(3)], true],
  ])("with %j is allowed: %s", (spaces, allowed) => {
    expect(canRemoveWorkspace(spaces)).toBe(allowed);
  });

  it.each<[Role, string, string]>([
    ["owner", "Delete", "Delete workspace"],
    ["member", "Leave", "Leave workspace"],
    ["viewer", "Leave", "Leave workspace"],
    ["guest", "Leave", "Leave workspace"],
  ])("for a %s is %s", (role, label, dialog) => {
    expect(removalOf(space(1, role))).toEqual({ label, dialog });
  });

  it("sends the typed name unchanged for a deletion and null for leaving", () => {
    expect(deleteSpaceRequest(4, 9, " acme ")).toEqual({ space: 4, current: 9, name: " acme " });
    const leave = leaveSpaceRequest(4, 9);
    expect(leave).toEqual({ space: 4, current: 9, name: null });
    expect(JSON.stringify(leave)).toBe('{"space":4,"current":9,"name":null}');
  });
});
