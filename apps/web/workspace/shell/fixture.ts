import type { Member, Project, Role, Snapshot, Task } from "../../core/records";

const members: Member[] = [
  { id: 1, name: "Ada Lovelace", role: "owner" },
  { id: 2, name: "Grace Hopper", role: "member" },
  { id: 3, name: "Alan Turing", role: "member" },
  { id: 4, name: "Katherine Johnson", role: "viewer" },
  { id: 5, name: "Linus Guest", role: "guest", projects: [2] },
  { id: 6, name: "Margaret Hamilton", role: "member" },
];

const projects: Project[] = [
  { id: 1, name: "Website relaunch", code: "WEB", color: "#6d5cf0" },
  { id: 2, name: "Mobile app", code: "APP", color: "#28ad82", provider: "github", repo: "acme/app", sync: "synced" },
  { id: 3, name: "Operations", code: "OPS", color: "#ef9b39" },
];

export function fixtureTask(id: number, fields: Partial<Task> = {}): Task {
  return {
    id,
    version: 1,
    project: 1,
    title: `Task ${id}`,
    description: "",
    priority: "Medium",
    status: "To Do",
    assignee: null,
    start_date: null,
    due: null,
    tag: "",
    creator: 1,
    checks: [],
    ...fields,
  };
}

const tasks: Task[] = [
  fixtureTask(12, { title: "Design the landing page", tag: "Design", priority: "High", due: "2025-03-05", assignee: 1, status: "In Progress" }),
  fixtureTask(13, { title: "Write launch copy", tag: "Content", assignee: 2, due: "2025-03-12" }),
  fixtureTask(14, { title: "Fix signup redirect", tag: "Bug", priority: "High", assignee: 3, status: "In Review" }),
  fixtureTask(21, { project: 2, title: "Offline mode", priority: "Low", assignees: [1, 6], assignee: 1, status: "Backlog" }),
  fixtureTask(22, { project: 2, title: "Push notifications", assignee: 5 }),
  fixtureTask(31, { project: 3, title: "Rotate API keys", priority: "High", assignee: 6, status: "Done" }),
  fixtureTask(7, { project: null, title: "Book dentist", priority: "Low", assignee: 1 }),
];

/** A small workspace seen by Ada, its owner; `role` and `fields` adjust it per test. */
export function fixtureSnapshot(role: Role = "owner", fields: Partial<Snapshot> = {}): Snapshot {
  const space = { id: 10, name: "Acme Design Team", role } as const;
  return {
    space,
    me: { id: 1, name: "Ada Lovelace", email: "ada@example.com" },
    spaces: [space],
    projects,
    members,
    tasks,
    feed: [
      { id: 1, task: 12, kind: "comment", author: 2, body: "Looks great", created_at: "2025-03-01T10:00:00Z" },
      { id: 2, task: 14, kind: "activity", author: 3, body: "moved to In Review", created_at: "2025-03-02T10:00:00Z" },
    ],
    connected: ["github"],
    configured: ["github", "gitlab"],
    realtime: null,
    attachmentMaxBytes: 10 * 1048576,
    avatarMaxBytes: 0,
    multipleAssignees: true,
    gitCallbacks: {},
    ...fields,
  };
}
