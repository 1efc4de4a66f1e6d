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

/** The tables of the records checked by name too, for the tests that hold the two to each other. */
export const RECORD_TABLES = { task: TASK, check: CHECK, attachment: ATTACHMENT, feed: FEED } as const;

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

/**
 * What is wrong with a value, and where: the keys and indexes from the value up to the
 * snapshot, gathered on the way back out of the checks. A value that passes costs no
 * path at all, which thousands of records would otherwise each build.
 */
class Failure {
  readonly steps: (string | number)[] = [];

  constructor(readonly problem: string) {}

  at(step: string | number): Failure {
    this.steps.push(step);
    return this;
  }

  error(): SnapshotError {
    let path = "";
    for (let i = this.steps.length - 1; i >= 0; i--) {
      const step = this.steps[i]!;
      path += typeof step === "number" ? `[${step}]` : path === "" ? step : `.${step}`;
    }
    return new SnapshotError(path, this.problem);
  }
}

type Check = (value: unknown) => Failure | null;

function checkValue(value: unknown, kind: Kind, nullable = false): Failure | null {
  if (value === undefined) return new Failure("is missing");
  if (value === null && nullable) return null;
  return hasKind(value, kind) ? null : new Failure(`is not ${KIND_NAMES[kind]}`);
}

function checkFields(record: Json, fields: readonly Field[]): Failure | null {
  for (let i = 0; i < fields.length; i++) {
    const [key, kind, nullable] = fields[i]!;
    const failure = checkValue(record[key], kind, nullable === "nullable");
    if (failure) return failure.at(key);
  }
  return null;
}

function checkRecord(value: unknown, fields: readonly Field[]): Failure | null {
  return isObject(value) ? checkFields(value, fields) : checkValue(value, "object");
}

/** How many records are checked between two pauses of a sliced decode. */
const SLICE = 1500;

// Each list's records one by one; the generator stops after every SLICE of them,
// where a sliced decode hands the thread back.
function* checkList(value: unknown, each: Check): Generator<void, Failure | null, void> {
  if (!Array.isArray(value)) return checkValue(value, "list");
  for (let index = 0; index < value.length; index++) {
    const failure = each(value[index]);
    if (failure) return failure.at(index);
    if (index % SLICE === SLICE - 1) yield;
  }
  return null;
}

/** A list within a record: checked whole, without pauses. */
function checkInnerList(value: unknown, each: Check): Failure | null {
  if (!Array.isArray(value)) return checkValue(value, "list");
  for (let index = 0; index < value.length; index++) {
    const failure = each(value[index]);
    if (failure) return failure.at(index);
  }
  return null;
}

/** Runs the steps to their end without a pause and gives what they return. */
function runAll<T>(steps: Generator<void, T, void>): T {
  let step = steps.next();
  while (!step.done) step = steps.next();
  return step.value;
}

/** An optional key: missing or null, else of its kind. */
function checkOptional(record: Json, key: string, kind: Kind): Failure | null {
  if (record[key] === undefined || record[key] === null) return null;
  return checkValue(record[key], kind)?.at(key) ?? null;
}

function optionalList(record: Json, key: string, each: Check): Failure | null {
  if (record[key] === undefined || record[key] === null) return null;
  return checkInnerList(record[key], each)?.at(key) ?? null;
}

const checkCheck: Check = (item) => checkRecord(item, CHECK);
const checkId: Check = (item) => checkValue(item, "integer");
const checkText: Check = (item) => checkValue(item, "string");
const checkAttachment: Check = (item) => checkRecord(item, ATTACHMENT);

// The records a workspace has thousands of, passed by reading their keys by name: each
// says what its table above says, and one that does not pass is checked again by the
// table, which finds what is wrong. Keys read through a table are many times slower.
const idOrNull = (value: unknown) => value === null || Number.isInteger(value);
const textOrNull = (value: unknown) => value === null || typeof value === "string";

function passesCheck(item: unknown): boolean {
  return isObject(item) && typeof item.text === "string" && typeof item.done === "boolean";
}

function passesAttachment(item: unknown): boolean {
  return isObject(item) && Number.isInteger(item.id) && typeof item.name === "string" && Number.isInteger(item.uploader);
}

function passesOptional(value: unknown, each: (item: unknown) => boolean): boolean {
  if (value === undefined || value === null) return true;
  if (!Array.isArray(value)) return false;
  for (let i = 0; i < value.length; i++) if (!each(value[i])) return false;
  return true;
}

function passesTask(task: Json): boolean {
  return (
    Number.isInteger(task.id) &&
    Number.isInteger(task.version) &&
    idOrNull(task.project) &&
    typeof task.title === "string" &&
    typeof task.description === "string" &&
    typeof task.priority === "string" &&
    typeof task.status === "string" &&
    idOrNull(task.assignee) &&
    textOrNull(task.start_date) &&
    textOrNull(task.due) &&
    typeof task.tag === "string" &&
    Number.isInteger(task.creator) &&
    Array.isArray(task.checks) &&
    passesOptional(task.checks, passesCheck) &&
    passesOptional(task.assignees, Number.isInteger) &&
    passesOptional(task.attachments, passesAttachment)
  );
}

function passesFeed(entry: unknown): boolean {
  return (
    isObject(entry) &&
    Number.isInteger(entry.id) &&
    Number.isInteger(entry.task) &&
    typeof entry.kind === "string" &&
    Number.isInteger(entry.author) &&
    typeof entry.body === "string" &&
    typeof entry.created_at === "string"
  );
}

const checkTask: Check = (value) => {
  if (isObject(value) && passesTask(value)) return null;
  if (!isObject(value)) return checkValue(value, "object");
  return (
    checkFields(value, TASK) ??
    checkInnerList(value.checks, checkCheck)?.at("checks") ??
    optionalList(value, "assignees", checkId) ??
    optionalList(value, "attachments", checkAttachment)
  );
};

const checkSpace: Check = (item) => checkRecord(item, SPACE);
const checkProject: Check = (item) => checkRecord(item, PROJECT);
const checkFeed: Check = (item) => (passesFeed(item) ? null : checkRecord(item, FEED));
const checkMember: Check = (item) => {
  if (!isObject(item)) return checkValue(item, "object");
  return checkFields(item, MEMBER) ?? optionalList(item, "projects", checkId);
};

function nonNegative(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) && value > 0 ? value : 0;
}

/** True for any answer that carries `tasks`: such an answer is a whole new snapshot. */
export function isSnapshotAnswer(answer: unknown): boolean {
  return isObject(answer) && answer.tasks !== undefined && answer.tasks !== null;
}

// An answer handed back again unchanged (the same object) is not checked twice.
const decoded = new WeakMap<object, Snapshot>();
const answers = new WeakMap<Snapshot, object>();

function* checkSnapshot(answer: unknown): Generator<void, Json, void> {
  const fail = (failure: Failure | null, key: string) => {
    if (failure) throw failure.at(key).error();
  };
  if (!isObject(answer)) throw checkValue(answer, "object")!.at("the answer").error();
  const raw = answer;
  fail(checkRecord(raw.space, SPACE), "space");
  fail(checkRecord(raw.me, ME), "me");
  fail(checkOptional(raw.me as Json, "email", "string"), "me");
  fail(yield* checkList(raw.spaces, checkSpace), "spaces");
  fail(yield* checkList(raw.projects, checkProject), "projects");
  fail(yield* checkList(raw.tasks, checkTask), "tasks");
  fail(yield* checkList(raw.members, checkMember), "members");
  fail(yield* checkList(raw.feed, checkFeed), "feed");
  fail(yield* checkList(raw.connected, checkText), "connected");
  fail(yield* checkList(raw.configured, checkText), "configured");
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
  answers.set(snapshot, raw);
  return snapshot;
}

/** The answer a snapshot was decoded from. */
export function answerOf(snapshot: Snapshot): object | undefined {
  return answers.get(snapshot);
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
