// @vitest-environment node
import { describe, expect, it } from "vitest";
import { buildChunks, modulePath, startupModules } from "../testing/bundle";

describe("the production build", () => {
  it("starts with the session and the sign-in card; the workspace screen and what opens from it load on demand", async () => {
    const chunks = await buildChunks();
    const entry = chunks.find((c) => c.isEntry)!;
    const startup = startupModules(chunks, entry).map(modulePath);
    const onDemand = ["/workspace/shell/", "/workspace/board/", "/squire-rte/", "/dompurify/", "/workspace/editor/", "/workspace/richtext/", "/workspace/preview/", "/workspace/calendar/", "/workspace/timeline/", "/admin/team/", "/admin/workspaces/", "/admin/projects/", "/admin/settings/", "/admin/git/"];
    expect(onDemand.filter((part) => startup.some((id) => id.includes(part)))).toEqual([]);
    expect(["/core/session/SessionRoot.tsx", "/admin/signin/SignIn.tsx"].filter((part) => !startup.some((id) => id.includes(part)))).toEqual([]);

    // The entry asks for the workspace screen itself, with the board it opens on, so a
    // signed-in start waits on no chain of requests.
    const byFile = new Map(chunks.map((c) => [c.fileName, c]));
    const workspace = entry.dynamicImports.map((file) => byFile.get(file)!).find((c) => c.moduleIds.some((id) => modulePath(id).endsWith("/workspace/shell/WorkspaceScreen.tsx")));
    const held = workspace?.moduleIds.map(modulePath) ?? [];
    expect(held.some((id) => id.endsWith("/workspace/board/Board.tsx"))).toBe(true);
  }, 60_000);
});
