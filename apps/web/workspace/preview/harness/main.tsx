// The workspace screen over a fixture workspace, for the preview's tests in a real browser.
import "@fontsource-variable/inter";
import { idleKeeping } from "../../../core/session";
import { StrictMode } from "react";
import type { Role } from "../../../core/records";
import { createRoot } from "react-dom/client";
import { fixtureSnapshot, fixtureTask } from "../../shell/fixture";
import { WorkspaceScreen } from "../../shell";
import { boardViews } from "../../board";
import { previewDialogs } from "..";

const screens = { views: boardViews, dialogs: previewDialogs };
const base = fixtureSnapshot((new URLSearchParams(location.search).get("role") ?? "owner") as Role);
const landing = fixtureTask(12, {
  title: "Design the landing page",
  status: "In Progress",
  tag: "Design",
  priority: "High",
  start_date: "2025-03-03",
  due: "2025-03-05",
  assignees: [1, 2],
  assignee: 1,
  description: "Hero, pricing table and footer for the relaunch.",
  description_html: "<p>Hero, <b>pricing table</b> and footer for the relaunch.</p><ul><li>Light and dark</li><li>Mobile first</li></ul>",
  checks: [
    { text: "Moodboard", done: true },
    { text: "Wireframes", done: true },
    { text: "High-fidelity mock-ups", done: false },
  ],
  attachments: [{ id: 8, name: "hero-v3.png", uploader: 2 }],
  issue: 42,
  url: "https://github.com/acme/web/issues/42",
});
const data = {
  ...base,
  tasks: [landing, ...base.tasks.filter((task) => task.id !== 12)],
  feed: [
    { id: 3, task: 12, kind: "comment", author: 2, body: "Looks great!\nCan we try a darker hero?", created_at: "2025-03-04T09:30:00Z" },
    ...base.feed,
  ],
};

const root = document.getElementById("root");
if (root) {
  createRoot(root).render(
    <StrictMode>
      <WorkspaceScreen data={data} save={async () => ({})} busy={false} offline={false} {...idleKeeping()} screens={screens} />
    </StrictMode>,
  );
}
