import { act, cleanup, render, screen, within } from "@testing-library/react";
import { useEffect, useState } from "react";
import { idleKeeping } from "../core/session";
import { afterEach, vi } from "vitest";
import { isSnapshotAnswer, type Snapshot, type Space } from "../core/records";
import { WorkspaceScreen, type WorkspaceProps } from "../workspace/shell";
import { fixtureSnapshot } from "../workspace/shell/fixture";
import { testScreens } from "../workspace/shell/testing";
import { gitDialogs } from "./git";
import { projectDialogs } from "./projects";
import { securityDialogs } from "./security";
import { settingsDialogs } from "./settings";
import { workspaceDialogs } from "./workspaces";

const screens = testScreens({ dialogs: { ...workspaceDialogs, ...projectDialogs, ...settingsDialogs, ...gitDialogs, ...securityDialogs } });

afterEach(() => {
  cleanup();
  localStorage.clear();
});

/** What the fake service answers to one action; the snapshot on screen is passed along. */
type Answer = (action: string, body: Record<string, unknown>, shown: Snapshot) => unknown;

export const SECOND_SPACE: Space = { id: 20, name: "Side Projects", role: "member" };

/** The fixture workspace of Ada, its owner, who also belongs to "Side Projects". */
export function twoSpaces(fields: Partial<Snapshot> = {}, role: Space["role"] = "owner"): Snapshot {
  const base = fixtureSnapshot(role);
  return { ...base, spaces: [base.space, SECOND_SPACE], ...fields };
}

/**
 * The workspace screen under a stand-in session controller: a save marks the
 * screen busy, and an answer that carries `tasks` reaches the screen a moment
 * after the save returns, as the snapshot cache delivers it.
 */
export function renderWorkspace(data: Snapshot, answer: Answer = () => ({}), keeping?: Partial<ReturnType<typeof idleKeeping>>) {
  let shown = data;
  let install: (next: Snapshot) => void = () => {};
  const save = vi.fn(async (action: string, body: Record<string, unknown> = {}) => answer(action, body, shown));
  const bind = (current: Snapshot, set: typeof install) => {
    shown = current;
    install = set;
  };
  render(<Controller first={data} save={save} bind={bind} keeping={keeping} />);
  /** A periodic refresh: a newer snapshot arrives while the screen stays. */
  const refresh = (next: Snapshot) => act(() => install(next));
  return { save, refresh };
}

interface ControllerProps {
  first: Snapshot;
  save: (action: string, body?: Record<string, unknown>) => Promise<unknown>;
  /** Tells the test what is on screen and how to put a newer snapshot there. */
  bind(current: Snapshot, install: (next: Snapshot) => void): void;
  keeping?: Partial<ReturnType<typeof idleKeeping>>;
}

function Controller({ first, save, bind, keeping: given }: ControllerProps) {
  const [data, setData] = useState(first);
  const [busy, setBusy] = useState(false);
  const [keeping] = useState(() => ({ ...idleKeeping(), ...given }));
  useEffect(() => bind(data, setData), [bind, data]);
  const run = async (action: string, body?: Record<string, unknown>) => {
    setBusy(true);
    try {
      const answer = await save(action, body);
      if (isSnapshotAnswer(answer)) setTimeout(() => setData(answer as Snapshot), 0);
      return answer;
    } finally {
      setBusy(false);
    }
  };
  // Keyed like the controller does, so another workspace rebuilds the screen.
  return <WorkspaceScreen key={data.space.id} data={data} save={run as unknown as WorkspaceProps["save"]} busy={busy} offline={false} {...keeping} screens={screens} />;
}

export const dialog = () => screen.getByRole("dialog");
export const dialogTitle = () => within(dialog()).getByRole("heading", { level: 2 }).textContent;
export const sidebar = () => screen.getByRole("navigation", { name: "Workspace navigation" });
