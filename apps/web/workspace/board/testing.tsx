import { cleanup, render } from "@testing-library/react";
import { afterEach, vi } from "vitest";
import { fixtureSnapshot, fixtureTask } from "../shell/fixture";
import type { Role, Status } from "../../core/records";
import type { Snapshot, Task } from "../shell";
import { Board } from "./Board";
import { moveTask } from "./moveTask";
import { TaskList } from "./TaskList";

// No test globals here, so Testing Library cannot unmount on its own.
afterEach(cleanup);

export { fixtureTask };

/** A drag's data as the platform carries it between drag start and drop. */
export function dragData(initial: Record<string, string> = {}) {
  const store = new Map(Object.entries(initial));
  return {
    effectAllowed: "all",
    dropEffect: "none",
    setData: (type: string, value: string) => void store.set(type, value),
    getData: (type: string) => store.get(type) ?? "",
  };
}

interface Options {
  role?: Role;
  data?: Partial<Snapshot>;
  inFlight?: boolean;
}

/** A Board or List over the given visible tasks, with the shell's operations as spies. */
export function renderView(kind: "Board" | "List", tasks: Task[], options: Options = {}) {
  const data = fixtureSnapshot(options.role ?? "owner", { tasks, ...options.data });
  const isViewer = data.space.role === "viewer";
  const ops = {
    openTask: vi.fn(),
    cancelPendingClick: vi.fn(),
    newTask: vi.fn(),
    openEditor: vi.fn(),
    runAction: vi.fn(async () => {}),
  };
  const props = {
    tasks,
    data,
    isViewer,
    inFlight: options.inFlight ?? false,
    openTask: ops.openTask,
    cancelPendingClick: ops.cancelPendingClick,
    moveTask: (task: Task, status: Status) => moveTask({ isViewer, openEditor: ops.openEditor, runAction: ops.runAction }, task, status),
  };
  const view = kind === "Board" ? <Board {...props} newTask={ops.newTask} /> : <TaskList {...props} />;
  return { ...render(view), ...ops, data };
}
