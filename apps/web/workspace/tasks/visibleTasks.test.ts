import { describe, expect, it } from "vitest";
import { snapshot, task } from "./fixture";
import { taskKey } from "./taskKey";
import { ALL_TASKS, MY_TASKS } from "./scope";
import { EMPTY_QUERY, visibleTasks, type TaskQuery } from "./visibleTasks";
import { visibleMembers } from "./people";
import type { Member, Task } from "../../core/records";

const projects = snapshot([]).projects;
const ids = (query: Partial<TaskQuery>, tasks = sample) =>
  visibleTasks(snapshot(tasks), { ...EMPTY_QUERY, scope: ALL_TASKS, ...query }).map((t) => t.id);

const sample = [
  task(12, { title: "Landing page", tag: "Design", priority: "High", due: "2025-02-01", assignee: 1 }),
  task(7, { project: null, title: "Dentist", priority: "Low", due: "2025-01-31" }),
  task(3, { project: 2, title: "Rotate keys", description: "Vault secrets", assignees: [2, 1], assignee: 2 }),
  task(4, { project: 2, title: "Backups", priority: "Urgent" as Task["priority"], assignees: [], assignee: 2 }),
  task(5, { project: null, title: "Read", assignee: 1, priority: "High" }),
  task(6, { title: "Ghost", assignee: 99 }),
];

describe("taskKey", () => {
  it.each([
    ["a project task", { id: 42, project: 1 }, "WEB-42"],
    ["a personal task", { id: 7, project: null }, "MY-7"],
    ["a task of a project not in the snapshot", { id: 8, project: 77 }, "MY-8"],
    ["a new task kept on this computer, before the server numbers it", { id: -4, project: 1 }, "WEB-new"],
    ["a task of a project with an empty code", { id: 9, project: 3 }, "MY-9"],
  ])("keys %s", (_, t, key) => {
    expect(taskKey(t, projects)).toBe(key);
  });
});

describe("visibleTasks", () => {
  it.each<[string, Partial<TaskQuery>, number[]]>([
    ["My tasks holds my tasks of any project and my personal ones", { scope: MY_TASKS }, [12, 3, 5]],
    ["All tasks holds every task", { scope: ALL_TASKS }, [12, 7, 3, 4, 5, 6]],
    ["a project holds only its own tasks", { scope: 2 }, [3, 4]],
    ["the priority filter keeps one priority", { priority: "High" }, [12, 5]],
    ["Unassigned keeps empty assignee lists, a null single assignee and [] over assignee", { assignee: "null" }, [7, 4]],
    ["a member filter compares ids as numbers", { assignee: "2" }, [3]],
    ["filters combine with the scope", { scope: MY_TASKS, priority: "High" }, [12, 5]],
  ])("%s", (_, query, expected) => {
    expect(ids(query)).toEqual(expected);
  });

  it.each<[string, string, number[]]>([
    ["the key of a project task", "web-12", [12]],
    ["the key of a personal task", "my-7", [7]],
    ["the title, case-insensitively", "LANDING", [12]],
    ["the tag", "design", [12]],
    ["the plain description", "vault", [3]],
    ["the name of any assignee", "ada", [12, 3, 5]],
    ["text spanning the key and the title", "web-12 landing", [12]],
    ["the text untrimmed, so trailing blanks must match too", "landing page  ", []],
    ["an empty text, which keeps everything", "", [12, 7, 3, 4, 5, 6]],
  ])("searches %s", (_, search, expected) => {
    expect(ids({ search })).toEqual(expected);
  });

  it("does not search an assignee id without a member, nor the rich-text description", () => {
    const tasks = [task(1, { assignee: 99 }), task(2, { description_html: "<b>bold</b>" })];
    expect(ids({ search: "99" }, tasks)).toEqual([]);
    expect(ids({ search: "bold" }, tasks)).toEqual([]);
  });

  it.each<[string, TaskQuery["sort"], number[]]>([
    ["Default keeps snapshot order", "Default", [12, 7, 3, 4, 5, 6]],
    ["Priority puts unknown priorities first and keeps order among equals", "Priority", [4, 12, 5, 3, 6, 7]],
    ["Due date compares Day strings as text and puts undated tasks last in order", "Due date", [7, 12, 3, 4, 5, 6]],
  ])("sorts: %s", (_, sort, expected) => {
    expect(ids({ sort })).toEqual(expected);
  });

  it("leaves the snapshot's task list untouched when sorting", () => {
    const tasks = [...sample];
    ids({ sort: "Priority" }, tasks);
    expect(tasks).toEqual(sample);
  });
});

describe("visibleMembers", () => {
  const members: Member[] = [
    { id: 1, name: "A", role: "owner" },
    { id: 2, name: "B", role: "guest", projects: [5] },
    { id: 3, name: "C", role: "guest" },
    { id: 4, name: "D", role: "viewer" },
  ];
  it.each([
    ["no project gives everyone", null, [1, 2, 3, 4]],
    ["a project gives non-guests and its invited guests", 5, [1, 2, 4]],
    ["another project leaves the guests out", 6, [1, 4]],
  ])("%s", (_, project, expected) => {
    expect(visibleMembers(members, project).map((m) => m.id)).toEqual(expected);
  });
});
