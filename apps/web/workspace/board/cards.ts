import { useMemo } from "react";
import type { PendingMark } from "../../core/outbox";
import { today as todayOf } from "../../core/records";
import { taskKey } from "../tasks/taskKey";
import type { Member, Project, Snapshot, Task } from "../shell";
import type { CardShape } from "./anatomy";
import { assigneeGroup, commentCounts } from "./card";

export interface CardSource {
  projects: ReadonlyMap<number, Project>;
  projectList: readonly Project[];
  members: ReadonlyMap<number, Member>;
  comments: ReadonlyMap<number, number>;
  /** Tasks with work kept on this computer, not on the server yet. */
  pending: ReadonlyMap<number, PendingMark>;
  today: string;
}

const NO_PENDING: ReadonlyMap<number, PendingMark> = new Map();

/** Lookups that every card of one snapshot shares, built once per snapshot. */
export function useCardSource(data: Snapshot, pending: ReadonlyMap<number, PendingMark> = NO_PENDING): CardSource {
  const { projects, members, feed } = data;
  const today = todayOf();
  return useMemo(
    () => ({
      projects: new Map(projects.map((p) => [p.id, p])),
      projectList: projects,
      members: new Map(members.map((m) => [m.id, m])),
      comments: commentCounts(feed),
      pending,
      today,
    }),
    [projects, members, feed, pending, today],
  );
}

export interface CardFlags {
  list: boolean;
  canMove: boolean;
  moveDisabled: boolean;
}

/**
 * A card's props: values, and objects that stay the same while the card does, so a card
 * skips the render for an unchanged task (the snapshot cache keeps unchanged records).
 */
export function cardProps(task: Task, source: CardSource, flags: CardFlags, shape: CardShape) {
  return { task, source, ...flags, titleLines: shape.titleLines, metaLines: shape.metaLines, cover: shape.cover };
}

/** What a card shows of the task's project, people and comments. */
export function cardDetails(task: Task, source: CardSource) {
  const project = task.project == null ? undefined : source.projects.get(task.project);
  return {
    taskKey: taskKey(task, source.projectList),
    provider: project?.provider ?? null,
    comments: source.comments.get(task.id) ?? 0,
    group: assigneeGroup(task, source.members),
    pending: source.pending.get(task.id) ?? null,
  };
}
