import { useMemo } from "react";
import { today as todayOf } from "../../core/records";
import { taskKey } from "../tasks/taskKey";
import type { Member, Project, Snapshot, Task } from "../shell";
import { assigneeGroup, commentCounts } from "./card";
import type { TaskCardProps } from "./TaskCard";

export interface CardSource {
  projects: ReadonlyMap<number, Project>;
  projectList: readonly Project[];
  members: ReadonlyMap<number, Member>;
  comments: ReadonlyMap<number, number>;
  today: string;
}

/** Lookups that every card of one snapshot shares, built once per snapshot. */
export function useCardSource(data: Snapshot): CardSource {
  const { projects, members, feed } = data;
  const today = todayOf();
  return useMemo(
    () => ({
      projects: new Map(projects.map((p) => [p.id, p])),
      projectList: projects,
      members: new Map(members.map((m) => [m.id, m])),
      comments: commentCounts(feed),
      today,
    }),
    [projects, members, feed, today],
  );
}

export interface CardFlags {
  list: boolean;
  canMove: boolean;
  moveDisabled: boolean;
}

export function cardProps(task: Task, source: CardSource, flags: CardFlags): TaskCardProps {
  const project = task.project == null ? undefined : source.projects.get(task.project);
  const group = assigneeGroup(task, source.members);
  return {
    task,
    taskKey: taskKey(task, source.projectList),
    provider: project?.provider ?? null,
    comments: source.comments.get(task.id) ?? 0,
    people: group.shown,
    more: group.more,
    peopleLabel: group.label,
    today: source.today,
    ...flags,
  };
}
