import { describe, expect, it, vi } from "vitest";
import type { Save } from "../../core/actions";
import { KEPT_NOTICE } from "../../core/session";
import { keptAnswerFor } from "../../core/session/testing";
import { fixtureSnapshot, fixtureTask } from "../shell/fixture";
import { saveDates } from "./saveDates";

const task = fixtureTask(12, { start_date: "2025-03-03", due: "2025-03-05", version: 4 });
const moved = { ...task, start_date: "2025-03-04", due: "2025-03-06", version: 5 };
const dates = { start_date: "2025-03-04", due: "2025-03-06" };

function deps(answer: () => Promise<unknown>) {
  return { save: vi.fn(answer) as unknown as Save, setTaskSaving: vi.fn(), setError: vi.fn(), setNotice: vi.fn() };
}

describe("saving new dates", () => {
  it.each([
    ["sent: Saved", async () => ({ ...fixtureSnapshot(), tasks: [moved], savedTaskId: 12 }), "Saved", moved],
    ["kept on this computer: the outbox's notice", async () => keptAnswerFor("task", { ...fixtureSnapshot(), tasks: [moved], savedTaskId: 12 }), KEPT_NOTICE, moved],
  ])("%s", async (_, answer, notice, saved) => {
    const d = deps(answer);
    expect(await saveDates(d, task, dates)).toEqual({ ok: true, task: saved });
    // The editor's body and the record the move started from, for the outbox.
    expect(d.save).toHaveBeenCalledWith("task", { ...task, ...dates, createIssue: false, updateIssue: false }, { base: task });
    expect(d.setNotice).toHaveBeenCalledWith(notice);
    expect(d.setTaskSaving.mock.calls).toEqual([[true], [false]]);
  });

  it("shows the failure's message and gives the task back", async () => {
    const d = deps(async () => Promise.reject(new Error("Someone else changed this task in the meantime.")));
    expect(await saveDates(d, task, dates)).toEqual({ ok: false });
    expect(d.setError).toHaveBeenLastCalledWith("Someone else changed this task in the meantime.");
    expect(d.setNotice).not.toHaveBeenCalled();
    expect(d.setTaskSaving.mock.calls).toEqual([[true], [false]]);
  });
});
