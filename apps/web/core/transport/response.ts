import { AnswerBytes, readBody } from "./body";
import { INVALID_ANSWER_TEXT, ServiceError, requestFailedText } from "./errors";

/** A JSON object or array; every action answers with one. */
export type Answer = Record<string, unknown> | unknown[];

function parse(text: string): unknown {
  if (text === "") return undefined;
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

function field(answer: unknown, key: "message" | "code"): string | undefined {
  if (typeof answer !== "object" || answer === null || Array.isArray(answer)) return undefined;
  const value = (answer as Record<string, unknown>)[key];
  return typeof value === "string" && value !== "" ? value : undefined;
}

/** The answer of a response, or the Service error it stands for. */
export async function checkResponse(response: Response): Promise<Answer> {
  return checkText(response, await response.text());
}

/** The body as text, with `heard` called on each part of it as it arrives. */
export async function readText(response: Response, heard?: () => void): Promise<string> {
  if (!heard || !response.body) return response.text();
  const body = await readBody(response, heard);
  return body.same ? "" : body.text;
}

/** The answer of a response whose text was read already, or the Service error it stands for. */
export function checkText(response: Response, text: string): Answer {
  const answer = parse(text);
  if (!response.ok) {
    throw new ServiceError(field(answer, "message") ?? requestFailedText(response.status), response.status, field(answer, "code"));
  }
  if (typeof answer !== "object" || answer === null) throw new ServiceError(INVALID_ANSWER_TEXT, response.status);
  rememberSource(answer, text);
  return answer as Answer;
}

// What each answer was parsed from, for as long as the answer lives: a workspace is kept
// on disk as those bytes, which the store copies at little cost, instead of cloning every record.
const sources = new WeakMap<object, string | AnswerBytes>();

/** Notes that `answer` is what `source` (a text, or its bytes) parses to. */
export function rememberSource(answer: object, source: string | AnswerBytes): void {
  sources.set(answer, source);
}

/** The bytes of the text `answer` was parsed from, when it came from one. */
export function answerBytes(answer: object): Uint8Array | undefined {
  const source = sources.get(answer);
  if (source === undefined) return undefined;
  return source instanceof AnswerBytes ? source.whole() : new TextEncoder().encode(source);
}
