import type { Snapshot } from "./types";

/** A snapshot that cannot be used: a required key is missing or has the wrong kind of value. */
export class SnapshotError extends Error {
  override name = "SnapshotError";
  readonly path: string;

  constructor(path: string, problem: string) {
    super(`The workspace from the server could not be read (${path} ${problem}). Please try again.`);
    this.path = path;
  }
}

type Kind = "integer" | "string" | "boolean" | "list" | "object";
/** A required key; `nullable` when null is one of its values. */
type Field = readonly [key: string, kind: Kind, nullable?: "nullable"];

const SPACE: readonly Field[] = [["id", "integer"], ["name", "string"], ["role", "string"]];
const ME: readonly Field[] = [["id", "integer"], ["name", "string"]];
const MEMBER: readonly Field[] = [["id", "integer"], ["name", "string"], ["role", "string"]];
const PROJECT: readonly Field[] = [["id", "integer"], ["name", "string"], ["code", "string"], ["color", "string"]];
const TASK: readonly Field[] = [
  ["id", "integer"],
  ["version", "integer"],
  ["project", "integer", "nullable"],
  ["title", "string"],
  ["description", "string"],
  ["priority", "string"],
  ["status", "string"],
  ["assignee", "integer", "nullable"],
  ["start_date", "string", "nullable"],
  ["due", "string", "nullable"],
  ["tag", "string"],
  ["creator", "integer"],
  ["checks", "list"],
];
const CHECK: readonly Field[] = [["text", "string"], ["done", "boolean"]];
const ATTACHMENT: readonly Field[] = [["id", "integer"], ["name", "string"], ["uploader", "integer"]];
const FEED: readonly Field[] = [
  ["id", "integer"],
  ["task", "integer"],
  ["kind", "string"],
  ["author", "integer"],
  ["body", "string"],
  ["created_at", "string"],
];

type Json = Record<string, unknown>;

function isObject(value: unknown): value is Json {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function hasKind(value: unknown, kind: Kind): boolean {
  switch (kind) {
    case "integer":
      return Number.isInteger(value);
    case "list":
      return Array.isArray(value);
    case "object":
      return isObject(value);
    default:
      return typeof value === kind;
  }
}

const KIND_NAMES: Readonly<Record<Kind, string>> = {
  integer: "a whole number",
  string: "a text",
  boolean: "true or false",
  list: "a list",
  object: "an object",
};

function checkValue(value: unknown, kind: Kind, path: string, nullable = false): void {
  if (value === undefined) throw new SnapshotError(path, "is missing");
  if (value === null && nullable) return;
  if (!hasKind(value, kind)) throw new SnapshotError(path, `is not ${KIND_NAMES[kind]}`);
}

function checkRecord(value: unknown, fields: readonly Field[], path: string): Json {
  checkValue(value, "object", path);
  const record = value as Json;
  for (const [key, kind, nullable] of fields) checkValue(record[key], kind, `${path}.${key}`, nullable === "nullable");
  return record;
}

/** How many records are checked between two pauses of a sliced decode. */
const SLICE = 1500;

// Each list's records one by one; the generator stops after every SLICE of them,
// where a sliced decode hands the thread back.
function* checkList(value: unknown, path: string, each: (item: unknown, path: string) => void): Generator<void, void, void> {
  checkValue(value, "list", path);
  const items = value as unknown[];
  for (let index = 0; index < items.length; index++) {
    each(items[index], `${path}[${index}]`);
    if (index % SLICE === SLICE - 1) yield;
  }
}

/** Runs the steps to their end without a pause and gives what they return. */
function runAll<T>(steps: Generator<void, T, void>): T {
  let step = steps.next();
  while (!step.done) step = steps.next();
  return step.value;
}

/** An optional key: missing or null, else of its kind. */
function checkOptional(record: Json, key: string, kind: Kind, path: string): void {
  if (record[key] === undefined || record[key] === null) return;
  checkValue(record[key], kind, `${path}.${key}`);
}

function optionalList(record: Json, key: string, path: string, each: (item: unknown, path: string) => void): void {
  if (record[key] === undefined || record[key] === null) return;
  runAll(checkList(record[key], `${path}.${key}`, each));
}

function checkTask(value: unknown, path: string): void {
  const task = checkRecord(value, TASK, path);
  runAll(checkList(task.checks, `${path}.checks`, (item, at) => checkRecord(item, CHECK, at)));
  optionalList(task, "assignees", path, (item, at) => checkValue(item, "integer", at));
  optionalList(task, "attachments", path, (item, at) => checkRecord(item, ATTACHMENT, at));
}

function nonNegative(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) && value > 0 ? value : 0;
}

/** True for any answer that carries `tasks`: such an answer is a whole new snapshot. */
export function isSnapshotAnswer(answer: unknown): boolean {
  return isObject(answer) && answer.tasks !== undefined && answer.tasks !== null;
}

// An answer handed back again unchanged (the same object) is not checked twice.
const decoded = new WeakMap<object, Snapshot>();

function* checkSnapshot(answer: unknown): Generator<void, Json, void> {
  const raw = checkRecord(answer, [], "the answer");
  checkRecord(raw.space, SPACE, "space");
  checkOptional(checkRecord(raw.me, ME, "me"), "email", "string", "me");
  yield* checkList(raw.spaces, "spaces", (item, at) => checkRecord(item, SPACE, at));
  yield* checkList(raw.projects, "projects", (item, at) => checkRecord(item, PROJECT, at));
  yield* checkList(raw.tasks, "tasks", checkTask);
  yield* checkList(raw.members, "members", (item, at) => {
    const member = checkRecord(item, MEMBER, at);
    optionalList(member, "projects", at, (id, idAt) => checkValue(id, "integer", idAt));
  });
  yield* checkList(raw.feed, "feed", (item, at) => checkRecord(item, FEED, at));
  yield* checkList(raw.connected, "connected", (item, at) => checkValue(item, "string", at));
  yield* checkList(raw.configured, "configured", (item, at) => checkValue(item, "string", at));
  return raw;
}

function snapshotOf(raw: Json): Snapshot {
  const realtime = typeof raw.realtime === "string" && raw.realtime !== "" ? raw.realtime : null;
  const snapshot = {
    ...raw,
    realtime,
    attachmentMaxBytes: nonNegative(raw.attachmentMaxBytes),
    avatarMaxBytes: nonNegative(raw.avatarMaxBytes),
    multipleAssignees: raw.multipleAssignees === true,
    gitCallbacks: isObject(raw.gitCallbacks) ? raw.gitCallbacks : {},
  } as unknown as Snapshot;
  decoded.set(raw, snapshot);
  return snapshot;
}

function knownSnapshot(answer: unknown): Snapshot | undefined {
  return typeof answer === "object" && answer !== null ? decoded.get(answer) : undefined;
}

/**
 * Checks the snapshot once, here, so that a malformed answer fails with a
 * readable error instead of breaking a screen that reads it later. Records
 * are kept as the very objects received, with every key they came with.
 */
export function decodeSnapshot(answer: unknown): Snapshot {
  const known = knownSnapshot(answer);
  if (known) return known;
  return snapshotOf(runAll(checkSnapshot(answer)));
}

/**
 * `decodeSnapshot` for a large answer: the checks stop after every slice of records
 * and wait for `pause`, so that thousands of tasks never hold the thread in one task.
 */
export async function decodeSnapshotInSlices(answer: unknown, pause: () => Promise<void>): Promise<Snapshot> {
  const known = knownSnapshot(answer);
  if (known) return known;
  await pause();
  const checks = checkSnapshot(answer);
  let step = checks.next();
  while (!step.done) {
    await pause();
    step = checks.next();
  }
  return snapshotOf(step.value);
}
