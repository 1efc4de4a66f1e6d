// @vitest-environment node
import { describe, expect, it } from "vitest";
import { buildChunks, modulePath, startupModules } from "../testing/bundle";

describe("the production build", () => {
  it("keeps the editor, the sanitizer, the dialogs, the other views and the windowing of long columns out of start-up", async () => {
    const chunks = await buildChunks();
    const entry = chunks.find((c) => c.isEntry)!;
    const startup = startupModules(chunks, entry).map(modulePath);
    const onDemand = ["/squire-rte/", "/dompurify/", "/workspace/editor/", "/workspace/richtext/", "/workspace/preview/", "/workspace/calendar/", "/workspace/timeline/", "/admin/team/", "/admin/workspaces/", "/admin/projects/", "/admin/settings/", "/admin/git/", "/@tanstack/virtual-core/", "/@tanstack/react-virtual/", "/workspace/board/LongColumn.tsx"];
    expect(onDemand.filter((part) => startup.some((id) => id.includes(part)))).toEqual([]);
    expect(startup.some((id) => id.includes("/workspace/board/"))).toBe(true);
  }, 60_000);
});
