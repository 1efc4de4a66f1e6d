// Test helpers for the session controller: a scripted transport, a page
// environment driven by hand, and a workspace screen that shows its inputs.
import { notifyManager } from "@tanstack/react-query";
import { act, render } from "@testing-library/react";
import { lazy, useEffect, useState } from "react";
import { vi } from "vitest";
// The real sign-in screen, as the app hands it to the session root.
import { SignIn } from "../../admin/signin/SignIn";
import { snapshotJson } from "../records/fixture";
import { ServiceError, type RequestWatch } from "../transport";
import { memoryStore } from "../offline";
import { createSnapshotCache } from "./cache";
import type { Keeper } from "./keeper";
import { markAnswerQueued } from "./queued";
import type { SessionEnvironment, Signal } from "./environment";
import { SessionRoot } from "./SessionRoot";
import type { Save, Subscribe, WorkspaceScreenProps } from "./types";

// The cache batches its notifications on a zero timeout, which fake timers
// hold back; a microtask keeps them in step with the answers.
notifyManager.setScheduler(queueMicrotask);

export function snapshotOf(spaceId: number, extra: Record<string, unknown> = {}): Record<string, unknown> {
  const base = snapshotJson();
  return { ...base, space: { id: spaceId, name: `Space ${spaceId}`, role: "owner" }, ...extra };
}

export interface Call {
  action: string;
  body: unknown;
  /** Calls the request off, as the web view's fetch would. */
  signal?: AbortSignal;
  requestId?: string;
}

/** A request the test answers when it wants to. */
export interface Pending extends Call {
  resolve(answer: unknown): void;
  reject(failure: unknown): void;
}

export function manualSignal(initial: boolean): Signal & { set(value: boolean): void } {
  let value = initial;
  const listeners = new Set<(value: boolean) => void>();
  return {
    current: () => value,
    watch(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    set(next) {
      value = next;
      for (const listener of listeners) listener(next);
    },
  };
}

/** A keeper in memory; `durable` makes it stand for the disk, with an outbox. */
export function memoryKeeper(durable: boolean, tag = "session-1", store = memoryStore(durable)): Keeper & { tag: string } {
  const keeper = {
    store,
    tag,
    sessionTag: async () => keeper.tag,
    origin: () => "https://api.test",
    onReach: () => () => {},
  };
  return keeper;
}

export function serviceError(status: number, message = `HTTP ${status}`, code?: string): ServiceError {
  return new ServiceError(message, status, code);
}

/** Lets timers, promises and TanStack's notifications run. */
export async function flush(ms = 0): Promise<void> {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
    // A few more turns for answers settled by the last timer and their notifications.
    for (let turn = 0; turn < 3; turn++) await vi.advanceTimersByTimeAsync(0);
  });
}

export interface Harness {
  calls: Call[];
  pending: Pending[];
  states(): unknown[];
  save(): Save;
  mounts(): number;
  visible: ReturnType<typeof manualSignal>;
  online: ReturnType<typeof manualSignal>;
}

/**
 * Renders the controller. `answer` decides each request's outcome; returning
 * `"hold"` keeps the request pending in `pending` for the test to settle. With
 * `screenCode` the workspace screen waits for it, as one whose code is still loading.
 */
export function renderSession(
  sendAction: ReturnType<typeof vi.fn>,
  answer: (call: Call) => unknown | "hold",
  subscribe?: Subscribe,
  screenCode?: Promise<unknown>,
  keeper?: Keeper,
): Harness {
  const calls: Call[] = [];
  const pending: Pending[] = [];
  sendAction.mockImplementation((action: string, body: unknown, _retry?: boolean, watch?: RequestWatch) => {
    const call = { action, body, signal: watch?.signal, requestId: watch?.requestId };
    calls.push(call);
    const outcome = answer(call);
    if (outcome === "hold") {
      return new Promise((resolve, reject) => pending.push({ ...call, resolve, reject }));
    }
    return outcome instanceof Error ? Promise.reject(outcome) : Promise.resolve(outcome);
  });

  const seen: { save?: Save; mounts: number } = { mounts: 0 };
  function Workspace({ data, save, busy, offline, outbox }: WorkspaceScreenProps) {
    useEffect(() => {
      seen.save = save;
    });
    const [mountedFor] = useState(() => {
      // Runs once per mounted instance: a rebuilt screen counts again.
      seen.mounts++;
      return data.space.id;
    });
    return (
      <section aria-label="workspace">
        <p>workspace {data.space.id}</p>
        <p>named {data.space.name}</p>
        <p>built for {mountedFor}</p>
        {offline && <p>offline</p>}
        {busy && <p>busy</p>}
        {outbox.entries.length > 0 && <p>waiting {outbox.entries.length}</p>}
        <ul aria-label="tasks">
          {data.tasks.map((task) => (
            <li key={task.id}>
              {task.title}
              {outbox.marks.has(task.id) && ` (${outbox.marks.get(task.id)})`}
            </li>
          ))}
        </ul>
      </section>
    );
  }

  const visible = manualSignal(true);
  const online = manualSignal(true);
  const environment: SessionEnvironment = { visible, online };
  const screenOf = screenCode ? lazy(() => screenCode.then(() => ({ default: Workspace }))) : Workspace;
  render(
    <SessionRoot
      cache={createSnapshotCache()}
      signIn={SignIn}
      workspace={screenOf}
      subscribe={subscribe}
      environment={environment}
      keeper={keeper ?? memoryKeeper(false)}
    />,
  );
  return {
    calls,
    pending,
    states: () => calls.filter((call) => call.action === "state").map((call) => (call.body as { space: unknown }).space),
    save: () => {
      if (!seen.save) throw new Error("the workspace screen is not shown");
      return seen.save;
    },
    mounts: () => seen.mounts,
    visible,
    online,
  };
}


/** The answer a save gives for work it kept in the outbox, for screens' tests. */
export function keptAnswerFor(action: string, shown: object): unknown {
  const answer = action === "task" ? { ...shown } : {};
  markAnswerQueued(answer);
  return answer;
}
