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
  rememberText(answer, text);
  return answer as Answer;
}

// The text each answer was parsed from, or its bytes, for as long as the answer lives: a
// workspace is kept on disk as that text, which the store copies, instead of cloning every record.
const texts = new WeakMap<object, string | AnswerBytes>();

/** Notes that `answer` is what `text` (or the bytes of it) parses to. */
export function rememberText(answer: object, text: string | AnswerBytes): void {
  texts.set(answer, text);
}

/** The text `answer` was parsed from, when it came from one. */
export function answerText(answer: object): string | undefined {
  const text = texts.get(answer);
  return text instanceof AnswerBytes ? new TextDecoder().decode(text.whole()) : text;
}
