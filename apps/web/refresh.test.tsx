// The 12-second refresh through the real path: the answer, the cache, the
// session and the workspace screen with its Board and List. What renders is
// counted on the cards, on the lanes' columns and on the whole tree.
import { act, cleanup, render, screen } from "@testing-library/react";
import { Profiler, createElement, memo, type ComponentProps, type NamedExoticComponent } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { STATUSES, type View } from "./core/records";
import { snapshotJson } from "./core/records/fixture";
import { SessionRoot, createSnapshotCache, type WorkspaceScreenProps } from "./core/session";
import { REFRESH_PERIOD_MS } from "./core/session/cache";
import { flush, manualSignal } from "./core/session/testing";
import { sendAction } from "./core/transport";
import { SignIn } from "./admin/signin/SignIn";
import { boardViews } from "./workspace/board";
import { WorkspaceScreen } from "./workspace/shell";
import { setView } from "./workspace/shell/viewStore";

const rendered = vi.hoisted(() => ({ cards: [] as number[], columns: [] as string[] }));

vi.mock("./core/transport", async (original) => ({
  ...(await original<typeof import("./core/transport")>()),
  sendAction: vi.fn(),
}));

// Each card counts its renders under its own memo rule.
vi.mock("./workspace/board/TaskCard", async (original) => {
  const real = await original<typeof import("./workspace/board/TaskCard")>();
  const card = real.TaskCard as unknown as NamedExoticComponent<ComponentProps<typeof real.TaskCard>> & {
    type: (props: ComponentProps<typeof real.TaskCard>) => React.ReactNode;
    compare?: (a: object, b: object) => boolean;
  };
  const Counted = (props: ComponentProps<typeof real.TaskCard>) => {
    rendered.cards.push(props.task.id);
    return card.type(props);
  };
  return { ...real, TaskCard: memo(Counted, card.compare) };
});

// A lane's (or the list's) column counts its renders by the status it holds.
vi.mock("./workspace/board/CardColumn", async (original) => {
  const real = await original<typeof import("./workspace/board/CardColumn")>();
  return {
    ...real,
    CardColumn: (props: ComponentProps<typeof real.CardColumn>) => {
      rendered.columns.push(props.tasks[0]?.status ?? "empty");
      return createElement(real.CardColumn, props);
    },
  };
});

// Avatar pictures arrive in turns of their own, whenever their module has loaded.
vi.mock("./shared/avatars/useAvatarModule", () => ({ useAvatarModule: () => null, pictureDrawn: () => {} }));

const send = vi.mocked(sendAction);
const screens = { views: boardViews, dialogs: {} };

function Workspace(props: WorkspaceScreenProps) {
  return <WorkspaceScreen {...props} screens={screens} />;
}

/** Two tasks in each status, as the server writes them. */
function answerText(changes: Record<number, Record<string, unknown>> = {}): string {
  const base = snapshotJson();
  const model = (base.tasks as Record<string, unknown>[])[0]!;
  const tasks = STATUSES.flatMap((status, s) =>
    [0, 1].map((n) => {
      const id = 100 + s * 10 + n;
      return { ...model, id, title: `Task ${id}`, status, ...changes[id] };
    }),
  );
  return JSON.stringify({ ...base, tasks });
}

let answer = answerText();
let commits = 0;

function renderApp() {
  // A new object tree for every answer, as parsing the server's text gives.
  send.mockImplementation(async (action: string) => (action === "state" ? JSON.parse(answer) : {}));
  const environment = { visible: manualSignal(true), online: manualSignal(true) };
  render(
    <Profiler id="app" onRender={() => commits++}>
      <SessionRoot cache={createSnapshotCache()} signIn={SignIn} workspace={Workspace} environment={environment} />
    </Profiler>,
  );
}

function forget() {
  commits = 0;
  rendered.cards.length = 0;
  rendered.columns.length = 0;
}

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.clear();
  send.mockReset();
  answer = answerText();
  forget();
});

afterEach(() => {
  cleanup();
  act(() => setView("Board"));
  vi.useRealTimers();
});

describe.each<View>(["Board", "List"])("a refresh of the %s", (view) => {
  const refresh = async () => {
    const before = send.mock.calls.length;
    await flush(REFRESH_PERIOD_MS);
    expect(send.mock.calls.length).toBe(before + 1);
  };

  beforeEach(async () => {
    act(() => setView(view));
    renderApp();
    await flush();
    expect(screen.getAllByText("Task 100").length).toBeGreaterThan(0);
    expect(rendered.cards).toContain(111);
    forget();
  });

  it("with the same answer renders nothing at all", async () => {
    await refresh();
    await refresh();
    expect({ commits, cards: rendered.cards, columns: rendered.columns }).toEqual({ commits: 0, cards: [], columns: [] });
  });

  it("with one task changed renders that card and its column only", async () => {
    answer = answerText({ 111: { title: "Renamed" } });
    await refresh();
    expect(screen.getAllByText("Renamed").length).toBeGreaterThan(0);
    expect(rendered.cards).toEqual([111]);
    // On the Board only the card's lane; the List is one column of every task.
    expect(rendered.columns).toHaveLength(1);
    if (view === "Board") expect(rendered.columns).toEqual(["To Do"]);
  });
});
