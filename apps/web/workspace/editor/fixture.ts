import type { Member, Project, Role, Snapshot, Task } from "../../core/records";
import { fixtureSnapshot, fixtureTask } from "../shell/fixture";

// A small workspace for the editor's tests, seen by Ada (member id 1): the shell's
// fixture with fewer people, two tasks and one provider.

export const MEMBERS: Member[] = [
  { id: 1, name: "Ada Lovelace", role: "owner" },
  { id: 2, name: "Grace Hopper", role: "member" },
  { id: 3, name: "Alan Turing", role: "member" },
  { id: 5, name: "Linus Guest", role: "guest", projects: [2] },
];

export const PROJECTS: Project[] = [
  { id: 1, name: "Website", code: "WEB", color: "#6d5cf0" },
  { id: 2, name: "Mobile app", code: "APP", color: "#28ad82", provider: "github", repo: "acme/app", sync: "synced" },
];

export function task(id: number, fields: Partial<Task> = {}): Task {
  return fixtureTask(id, { version: 3, ...fields });
}

export function snapshot(role: Role = "owner", fields: Partial<Snapshot> = {}): Snapshot {
  const space = { id: 10, name: "Acme", role };
  return fixtureSnapshot(role, {
    space,
    spaces: [space],
    projects: PROJECTS,
    members: MEMBERS,
    tasks: [
      task(12, { title: "Landing page", attachments: [{ id: 4, name: "hero.png", uploader: 2, size: 245_760 }] }),
      task(21, { project: 2, title: "Offline mode", issue: 8, url: "https://github.com/acme/app/issues/8", sync: "synced", status: "In Review" }),
    ],
    feed: [
      { id: 1, task: 12, kind: "comment", author: 2, body: "First line\nSecond line", created_at: "2026-03-01T10:00:00Z" },
      { id: 2, task: 21, kind: "comment", author: 3, body: "Elsewhere", created_at: "2026-03-02T10:00:00Z" },
    ],
    attachmentMaxBytes: 1048576,
    multipleAssignees: false,
    configured: ["github"],
    ...fields,
  });
}

/** A file of the given size in bytes. */
export function file(name: string, size: number): File {
  return new File([new Uint8Array(size)], name);
}
