import { isAssignable, type Member } from "../../core/records";

/** Members assignable within a project, in snapshot order; everyone without a project. */
export function visibleMembers(members: readonly Member[], project: number | null | undefined): Member[] {
  return members.filter((member) => isAssignable(member, project));
}
