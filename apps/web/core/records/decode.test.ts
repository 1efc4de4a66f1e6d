import { describe, expect, it } from "vitest";
import { RECORD_TABLES, SnapshotError, decodeSnapshot, decodeSnapshotInSlices, isSnapshotAnswer } from "./decode";
import { snapshotJson } from "./fixture";
import { editTask } from "./tasks";

function without(path: string): Record<string, unknown> {
  const json = snapshotJson();
  const keys = path.split(".");
  const last = keys.pop() as string;
  let record: Record<string, unknown> = json;
  for (const key of keys) record = record[key] as Record<string, unknown>;
  delete record[last];
  return json;
}

describe("decodeSnapshot", () => {
  it("keeps every record as received, unknown keys included", () => {
    const json = snapshotJson();
    const snapshot = decodeSnapshot({ ...json, banner: "hello" });
    expect(snapshot.tasks).toBe(json.tasks);
    expect((snapshot as unknown as Record<string, unknown>).banner).toBe("hello");
  });

  it("sends a task back with every key it came with and only the edits replaced", () => {
    const json = snapshotJson();
    const received = JSON.parse(JSON.stringify((json.tasks as unknown[])[0]));
    const task = decodeSnapshot(json).tasks[0];
    if (!task) throw new Error("no task");
    expect(JSON.parse(JSON.stringify(editTask(task, { title: "Hero" })))).toEqual({ ...received, title: "Hero" });
  });

  it.each<[string, Record<string, unknown>, Record<string, unknown>]>([
    [
      "missing optional keys take their meaning",
      {},
      { realtime: null, attachmentMaxBytes: 0, avatarMaxBytes: 0, multipleAssignees: false, gitCallbacks: {} },
    ],
    ["an empty live key means no live updates", { realtime: "" }, { realtime: null }],
    ["a null live key means no live updates", { realtime: null }, { realtime: null }],
    ["a size limit of 0 offers no upload", { attachmentMaxBytes: 0, avatarMaxBytes: 0 }, { attachmentMaxBytes: 0, avatarMaxBytes: 0 }],
    [
      "given values are kept",
      { realtime: "app-key", attachmentMaxBytes: 1024, multipleAssignees: true, gitCallbacks: { github: "https://x/cb" } },
      { realtime: "app-key", attachmentMaxBytes: 1024, multipleAssignees: true, gitCallbacks: { github: "https://x/cb" } },
    ],
  ])("%s", (_, extra, expected) => {
    expect(decodeSnapshot({ ...snapshotJson(), ...extra })).toMatchObject(expected);
  });

  it.each([
    ["tasks", "tasks is missing"],
    ["space", "space is missing"],
    ["me.name", "me.name is missing"],
    ["configured", "configured is missing"],
    ["tasks.0.checks", "tasks[0].checks is missing"],
    ["projects.0.code", "projects[0].code is missing"],
    ["feed.0.created_at", "feed[0].created_at is missing"],
  ])("refuses a snapshot without %s", (path, text) => {
    expect(() => decodeSnapshot(without(path))).toThrow(SnapshotError);
    expect(() => decodeSnapshot(without(path))).toThrow(text);
  });

  it.each<[string, (json: Record<string, unknown>) => void, string]>([
    ["a task id given as text", (j) => ((j.tasks as Record<string, unknown>[])[0]!.id = "11"), "tasks[0].id is not a whole number"],
    ["members that are not a list", (j) => (j.members = {}), "members is not a list"],
    ["a check item without done", (j) => ((j.tasks as { checks: Record<string, unknown>[] }[])[0]!.checks[0] = { text: "x" }), "tasks[0].checks[0].done is missing"],
    ["an e-mail address that is not text", (j) => ((j.me as Record<string, unknown>).email = 7), "me.email is not a text"],
    ["an attachment list of text", (j) => ((j.tasks as Record<string, unknown>[])[0]!.attachments = "none"), "tasks[0].attachments is not a list"],
  ])("refuses %s", (_, spoil, text) => {
    const json = snapshotJson();
    spoil(json);
    expect(() => decodeSnapshot(json)).toThrow(text);
  });

  it.each([[[snapshotJson()]], [null], ["{}"]])("refuses the answer %j, which is not an object", (answer) => {
    expect(() => decodeSnapshot(answer)).toThrow("the answer is not an object");
  });

  it("accepts null where a key may be null", () => {
    const json = snapshotJson();
    Object.assign((json.tasks as object[])[0]!, { project: null, assignee: null, due: null, attachments: null });
    Object.assign(json.me as object, { email: null });
    expect(() => decodeSnapshot(json)).not.toThrow();
  });

  it("reads a snapshot whose user has no e-mail address", () => {
    expect(decodeSnapshot(without("me.email")).me).toEqual({ id: 1, name: "Ada Park" });
  });

  it("checks an answer handed back again only once, and gives the same snapshot", () => {
    const answer = snapshotJson();
    expect(decodeSnapshot(answer)).toBe(decodeSnapshot(answer));
    expect(decodeSnapshot(snapshotJson())).not.toBe(decodeSnapshot(answer));
  });

  it("writes a readable message", () => {
    expect(() => decodeSnapshot(without("tasks"))).toThrow(
      "The workspace from the server could not be read (tasks is missing). Please try again.",
    );
  });
});

describe("the records checked by name", () => {
  // Where each table's record sits in the fixture.
  const RECORDS: Record<keyof typeof RECORD_TABLES, [path: string, pick: (json: Record<string, unknown>) => Record<string, unknown>]> = {
    task: ["tasks[0]", (j) => (j.tasks as Record<string, unknown>[])[0]!],
    check: ["tasks[0].checks[0]", (j) => (j.tasks as { checks: Record<string, unknown>[] }[])[0]!.checks[0]!],
    attachment: ["tasks[0].attachments[0]", (j) => (j.tasks as { attachments: Record<string, unknown>[] }[])[0]!.attachments[0]!],
    feed: ["feed[0]", (j) => (j.feed as Record<string, unknown>[])[0]!],
  };
  const VALUES: unknown[] = [undefined, null, "7", 7, 7.5, true, [], {}];
  const fits = (value: unknown, kind: string) =>
    kind === "integer" ? Number.isInteger(value) : kind === "list" ? Array.isArray(value) : typeof value === kind;
  const cases = Object.entries(RECORD_TABLES).flatMap(([name, fields]) =>
    fields.flatMap(([key, kind, nullable]) => VALUES.map((value) => [name as keyof typeof RECORD_TABLES, key, kind, nullable === "nullable", value] as const)),
  );

  it.each(cases)("%s.%s (%s, may be null: %s) given %j: refused exactly as its table says", (name, key, kind, nullable, value) => {
    const json = snapshotJson();
    const [path, pick] = RECORDS[name];
    const record = pick(json);
    if (value === undefined) delete record[key];
    else record[key] = value;
    const fine = (value === null && nullable) || (value !== null && value !== undefined && fits(value, kind));
    if (fine) expect(() => decodeSnapshot(json)).not.toThrow();
    else expect(() => decodeSnapshot(json)).toThrow(`${path}.${key} ${value === undefined ? "is missing" : "is not"}`);
  });

  it.each<[string, (task: Record<string, unknown>) => void, string | null]>([
    ["an assignee id that is text", (t) => (t.assignees = [1, "2"]), "tasks[0].assignees[1] is not a whole number"],
    ["assignees that are null", (t) => (t.assignees = null), null],
    ["a check item that is a number", (t) => (t.checks = [{ text: "a", done: true }, 3]), "tasks[0].checks[1] is not an object"],
    ["attachments that are an object", (t) => (t.attachments = {}), "tasks[0].attachments is not a list"],
    ["an attachment that is a list", (t) => (t.attachments = [[5, "a.png", 1]]), "tasks[0].attachments[0] is not an object"],
  ])("a task with %s", (_, spoil, text) => {
    const json = snapshotJson();
    spoil((json.tasks as Record<string, unknown>[])[0]!);
    if (text === null) expect(() => decodeSnapshot(json)).not.toThrow();
    else expect(() => decodeSnapshot(json)).toThrow(text);
  });
});

describe("isSnapshotAnswer", () => {
  it.each<[unknown, boolean]>([
    [{ tasks: [] }, true],
    [{ tasks: null }, false],
    [{ code: "X1" }, false],
    [[{ tasks: [] }], false],
    [null, false],
  ])("%j: %s", (answer, expected) => {
    expect(isSnapshotAnswer(answer)).toBe(expected);
  });
});

describe("decodeSnapshotInSlices", () => {
  // A workspace of thousands of tasks, the last one spoilt where `spoil` says.
  function large(spoil?: (task: Record<string, unknown>) => void): Record<string, unknown> {
    const json = snapshotJson();
    const [first] = json.tasks as Record<string, unknown>[];
    json.tasks = Array.from({ length: 4000 }, (_, i) => ({ ...first, id: i + 1 }));
    spoil?.((json.tasks as Record<string, unknown>[]).at(-1)!);
    return json;
  }

  it("hands the thread back between slices and gives what the one-step decode gives", async () => {
    let pauses = 0;
    const pause = async () => void pauses++;
    const json = large();
    const snapshot = await decodeSnapshotInSlices(json, pause);
    expect(pauses).toBeGreaterThan(2);
    expect(snapshot.tasks).toBe(json.tasks);
    expect(snapshot).toEqual(decodeSnapshot(large()));
    // Handed back again, the same answer is neither checked nor paused for twice.
    pauses = 0;
    expect(await decodeSnapshotInSlices(json, pause)).toBe(snapshot);
    expect(pauses).toBe(0);
  });

  it.each<[string, (task: Record<string, unknown>) => void, string]>([
    ["a title that is not text", (task) => (task.title = 7), "tasks[3999].title is not a text"],
    ["checks missing", (task) => delete task.checks, "tasks[3999].checks is missing"],
  ])("refuses, in the last slice, %s", async (_, spoil, text) => {
    await expect(decodeSnapshotInSlices(large(spoil), async () => {})).rejects.toThrow(text);
  });
});

