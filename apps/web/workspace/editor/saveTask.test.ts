import { describe, expect, it, vi } from "vitest";
import type { Save } from "../../core/actions";
import { ServiceError } from "../../core/actions";
import { file, snapshot, task } from "./fixture";
import { saveTask, type SaveSteps } from "./saveTask";
import { keptAnswerFor } from "../../core/session/testing";

/** An answer as the session gives for work it kept in the outbox. */
const keptSave = async (action: string, shown: object) => keptAnswerFor(action, shown);

const saved = task(40, { title: "Fresh", version: 1 });
const answer = { ...snapshot(), tasks: [...snapshot().tasks, saved], savedTaskId: 40 };

function run(save: (action: string, body: unknown) => Promise<unknown>, files: File[] = [], fields: Partial<SaveSteps> = {}) {
  const steps = {
    save: vi.fn(save) as unknown as Save,
    task: task(0, { title: "Fresh", version: 0 }),
    flags: { createIssue: true, updateIssue: false },
    files,
    onTaskSaved: vi.fn(),
    onWorkingCopy: vi.fn(),
    onFilesLeft: vi.fn(),
    ...fields,
  };
  return { steps, done: saveTask(steps), calls: (steps.save as unknown as ReturnType<typeof vi.fn>).mock.calls };
}

describe("saveTask", () => {
  it("says when the work was kept on this computer, its files going to the new task's stand-in id", async () => {
    const keptAnswer = await keptSave("task", { ...answer, tasks: [...snapshot().tasks, { ...saved, id: -3 }], savedTaskId: -3 });
    const { done, calls } = run(async (action) => (action === "task" ? keptAnswer : keptSave("upload-attachment", {})), [file("a.txt", 3)]);
    expect(await done).toMatchObject({ ok: true, taskId: -3, kept: true });
    expect((calls[1]?.[1] as FormData).get("task")).toBe("-3");
  });

  it("sends the whole task with both flags and uploads nothing without files", async () => {
    const { steps, done, calls } = run(async () => answer);
    expect(await done).toEqual({ ok: true, taskId: 40, task: saved, kept: false });
    expect(calls).toEqual([["task", { ...steps.task, createIssue: true, updateIssue: false }]]);
    expect(steps.onWorkingCopy).not.toHaveBeenCalled();
  });

  it("uploads the files in order to the saved task, dropping each after it went up", async () => {
    const files = [file("a.txt", 3), file("b.txt", 4)];
    const { steps, done, calls } = run(async () => answer, files);
    expect(await done).toEqual({ ok: true, taskId: 40, task: saved, kept: false });
    expect(steps.onWorkingCopy).toHaveBeenCalledWith(saved);
    const uploads = calls.slice(1).map(([action, form]) => [action, (form as FormData).get("task"), ((form as FormData).get("file") as File).name]);
    expect(uploads).toEqual([
      ["upload-attachment", "40", "a.txt"],
      ["upload-attachment", "40", "b.txt"],
    ]);
    expect(vi.mocked(steps.onFilesLeft).mock.calls).toEqual([[[files[1]]], [[]]]);
  });

  it.each([
    ["the server's message", new ServiceError("Title is too long.", 422), "Title is too long."],
    ["the fallback for a failure without one", new Error(""), "Unable to save changes."],
  ])("reports %s when the task is refused", async (_, failure, message) => {
    const { steps, done } = run(async () => Promise.reject(failure), [file("a.txt", 1)]);
    expect(await done).toEqual({ ok: false, message });
    expect(steps.onTaskSaved).not.toHaveBeenCalled();
    expect(steps.onFilesLeft).not.toHaveBeenCalled();
  });

  it("keeps every file when the saved task is missing from the answer", async () => {
    const { steps, done, calls } = run(async () => ({ ...answer, savedTaskId: 99 }), [file("a.txt", 1)]);
    expect(await done).toEqual({ ok: false, message: "Task saved. Reopen the task to upload its attachments." });
    expect(calls).toHaveLength(1);
    expect(steps.onFilesLeft).not.toHaveBeenCalled();
  });

  it("stops at a failed upload and keeps that file and the rest", async () => {
    const files = [file("a.txt", 1), file("b.txt", 1), file("c.txt", 1)];
    let uploads = 0;
    const { steps, done, calls } = run(async (action) => {
      if (action === "upload-attachment" && ++uploads === 2) throw new ServiceError("Storage is full.", 507);
      return answer;
    }, files);
    expect(await done).toEqual({ ok: false, message: "Task saved. Storage is full." });
    expect(calls).toHaveLength(3);
    expect(vi.mocked(steps.onFilesLeft).mock.calls).toEqual([[[files[1], files[2]]]]);
  });
});
