// A small, valid workspace snapshot as the server sends it, for tests.
export function snapshotJson(): Record<string, unknown> {
  return {
    space: { id: 7, name: "Studio", role: "owner" },
    me: { id: 1, name: "Ada Park", email: "ada@example.com" },
    spaces: [{ id: 7, name: "Studio", role: "owner" }],
    projects: [{ id: 3, name: "Website", code: "WEB", color: "#4385ea" }],
    tasks: [
      {
        id: 11,
        version: 4,
        project: 3,
        title: "Hero image",
        description: "",
        priority: "High",
        status: "In Review",
        assignee: 1,
        start_date: null,
        due: "2026-01-31",
        tag: "Design",
        creator: 1,
        checks: [{ text: "Draft", done: true }],
        attachments: [{ id: 5, name: "hero.png", uploader: 1 }],
        estimate: { hours: 3 },
      },
    ],
    members: [{ id: 1, name: "Ada Park", role: "owner" }],
    feed: [{ id: 2, task: 11, kind: "comment", author: 1, body: "Nice", created_at: "2026-01-02T10:00:00Z" }],
    connected: [],
    configured: ["github"],
  };
}
