import { hostCredential } from "../host";
import { INCOMPLETE_SIGN_IN_TEXT, NO_ANSWER_TEXT, NoAnswerError, SIGN_IN_TEXT, ServiceError } from "./errors";
import { FEATURES_HEADER, REQUEST_ID_FEATURE, announces } from "./features";
import { deviceApiOrigin } from "./origin";
import { AnswerBytes, readBody } from "./body";
import { type Answer, checkText, readText, rememberSource } from "./response";

export type ActionBody = Readonly<Record<string, unknown>> | FormData;

export interface TransportOptions {
  /** The checked origin; read on every request. */
  origin?: () => string;
  fetch?: typeof fetch;
  credential?: (value?: string) => Promise<string>;
}

/** Whether the server was reached: false when a request got no answer, true when one did. */
export type ReachListener = (reached: boolean) => void;

/** What a caller that keeps its own time limit hands a request; the snapshot fetch does. */
export interface RequestWatch {
  /** Calls the request off. */
  signal?: AbortSignal;
  /** Called whenever the server is heard from: the answer's head, then each part of its body. */
  heard?: () => void;
  /**
   * The change's request id, when the caller keeps it to send the same change
   * again later (the outbox does); otherwise each call makes its own.
   */
  requestId?: string;
}

export interface Transport {
  sendAction(action: string, body?: ActionBody, retry?: boolean, watch?: RequestWatch): Promise<Answer>;
  refreshAccess(): Promise<void>;
  /** Hears whether each request reached the server; returns the function that stops listening. */
  onReach(listener: ReachListener): () => void;
  /**
   * A digest of the refresh token this page last read from the credential store or
   * stored there, "" before it has one. It names the stored session without the
   * token itself, so data kept on disk can be tied to the session that kept it.
   */
  sessionTag(): Promise<string>;
}

/** A new request id: 128 random bits as hex; randomUUID is missing outside secure contexts. */
export function newRequestId(): string {
  const bytes = crypto.getRandomValues(new Uint8Array(16));
  return Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join("");
}

/** The hex SHA-256 digest of a token; "" for no token. */
export async function tokenTag(token: string): Promise<string> {
  if (token === "") return "";
  const digest = await crypto.subtle.digest("SHA-256", new TextEncoder().encode(token));
  return Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, "0")).join("");
}

/** Actions that hand out tokens; they never wait for a refresh nor cause one. */
function isTokenAction(action: string): boolean {
  return action === "login" || action === "refresh";
}

/** Actions that change nothing: sending them twice does no harm. */
const READ_ACTIONS: ReadonlySet<string> = new Set(["state", "download-attachment", "github-repositories"]);

/**
 * A change carries one id per attempt: when the web view sends it again by
 * itself after a cut connection, a server that keeps ids answers the re-send
 * from the first run instead of making the change twice.
 */
function requestIdFor(action: string, given: string | undefined): string | undefined {
  if (isTokenAction(action) || READ_ACTIONS.has(action)) return undefined;
  return given ?? newRequestId();
}

function textField(answer: Answer, key: string): string {
  const value = Array.isArray(answer) ? undefined : answer[key];
  return typeof value === "string" ? value : "";
}

function textOf(reason: unknown): string {
  if (reason instanceof Error) return reason.message;
  return typeof reason === "string" ? reason : String(reason);
}

/** The host's error is plain text; callers expect an Error with that text as its message. */
function asError(reason: unknown): Error {
  return reason instanceof Error ? reason : new Error(textOf(reason));
}

/**
 * A request that got no answer, or lost it on the way, in plain words; the web
 * view's own text stays in the cause. A request its caller called off stays the caller's.
 */
function noAnswer(reason: unknown, signal: AbortSignal | undefined): unknown {
  if (signal?.aborted) return reason;
  return new NoAnswerError(NO_ANSWER_TEXT, reason);
}

export function createTransport(options: TransportOptions = {}): Transport {
  const origin = options.origin ?? (() => deviceApiOrigin());
  const send = options.fetch ?? ((input, init) => globalThis.fetch(input, init));
  const credential = options.credential ?? hostCredential;

  // The access token lives in memory only: it is lost with the page by design.
  let access = "";
  let pendingRefresh: Promise<void> | null = null;
  // The periodic refresh mostly brings back the very same workspace: an answer
  // with the bytes of the last one is that answer itself, neither decoded nor parsed again.
  let lastState: { bytes: AnswerBytes; answer: Answer } | null = null;
  // Whether the server that answered last keeps request ids, as it said in that answer. Any
  // other server gets only the catalogue's headers: one it does not allow fails the
  // browser's CORS pre-flight, and with it the change.
  let announced = { origin: "", requestIds: false };
  const reachListeners = new Set<ReachListener>();
  let tag: Promise<string> = Promise.resolve("");

  const reached = (value: boolean) => {
    for (const listener of [...reachListeners]) listener(value);
  };
  const noteToken = (token: string) => {
    tag = tokenTag(token);
  };

  async function callCredential(value?: string): Promise<string> {
    try {
      return await credential(value);
    } catch (reason) {
      throw asError(reason);
    }
  }

  async function request(action: string, body: ActionBody, base: string, id: string | undefined, watch: RequestWatch): Promise<Response> {
    const multipart = body instanceof FormData;
    const headers: Record<string, string> = { Accept: "application/json" };
    if (id !== undefined && announced.origin === base && announced.requestIds) headers["Orbilo-Request"] = id;
    // The web view writes the multipart type itself, with the boundary it chose.
    if (!multipart) headers["Content-Type"] = "application/json";
    if (access !== "") headers.Authorization = `Bearer ${access}`;
    let response: Response;
    try {
      response = await send(`${base}/device/${action}`, {
        method: "POST",
        headers,
        // JSON.stringify leaves out keys whose value is undefined and keeps nulls.
        body: multipart ? body : JSON.stringify(body),
        credentials: "omit",
        signal: watch.signal,
      });
    } catch (reason) {
      const failure = noAnswer(reason, watch.signal);
      if (failure instanceof NoAnswerError) reached(false);
      throw failure;
    }
    reached(true);
    announced = { origin: base, requestIds: announces(response.headers.get(FEATURES_HEADER), REQUEST_ID_FEATURE) };
    watch.heard?.();
    return response;
  }

  /** What a read ends with; a body lost on the way is no answer. */
  async function reading<T>(read: Promise<T>, watch: RequestWatch): Promise<T> {
    try {
      return await read;
    } catch (reason) {
      const failure = noAnswer(reason, watch.signal);
      if (failure instanceof NoAnswerError) reached(false);
      throw failure;
    }
  }

  async function readAnswer(action: string, response: Response, watch: RequestWatch): Promise<Answer> {
    if (action !== "state") return checkText(response, await reading(readText(response, watch.heard), watch));
    const previous = response.ok ? lastState : null;
    const body = await reading(readBody(response, watch.heard, previous?.bytes), watch);
    if (body.same) return previous!.answer;
    const answer = checkText(response, body.text);
    // The bytes are kept to compare with anyway: they stand for the text, which can go.
    rememberSource(answer, body.bytes);
    lastState = { bytes: body.bytes, answer };
    return answer;
  }

  async function install(answer: Answer): Promise<void> {
    lastState = null;
    access = textField(answer, "access");
    const refresh = textField(answer, "refresh");
    await callCredential(refresh);
    noteToken(refresh);
  }

  function sendAction(action: string, body: ActionBody = {}, retry = true, watch: RequestWatch = {}): Promise<Answer> {
    return attempt(action, body, retry, requestIdFor(action, watch.requestId), watch);
  }

  /** The send after a refresh keeps the id: it is the same attempt of the change. */
  async function attempt(action: string, body: ActionBody, retry: boolean, id: string | undefined, watch: RequestWatch): Promise<Answer> {
    const base = origin();
    if (access === "" && !isTokenAction(action)) await refreshAccess();

    const response = await request(action, body, base, id, watch);
    if (response.status === 401 && retry && !isTokenAction(action)) {
      await refreshAccess();
      return attempt(action, body, false, id, watch);
    }

    const answer = await readAnswer(action, response, watch);
    if (isTokenAction(action) && (textField(answer, "access") === "" || textField(answer, "refresh") === "")) {
      throw new ServiceError(INCOMPLETE_SIGN_IN_TEXT, response.status);
    }
    if (isTokenAction(action) || action === "logout") await install(answer);
    return answer;
  }

  async function exchange(): Promise<void> {
    const token = await callCredential();
    noteToken(token);
    if (token === "") throw new ServiceError(SIGN_IN_TEXT, 401);
    await sendAction("refresh", { refresh: token }, false);
  }

  /**
   * One refresh at a time, shared by every request that needs it: each answer
   * carries a new refresh token, so two exchanges of the same token would race.
   */
  function refreshAccess(): Promise<void> {
    if (pendingRefresh) return pendingRefresh;
    const refresh = exchange();
    pendingRefresh = refresh;
    const release = () => {
      if (pendingRefresh === refresh) pendingRefresh = null;
    };
    refresh.then(release, release);
    return refresh;
  }

  function onReach(listener: ReachListener): () => void {
    reachListeners.add(listener);
    return () => reachListeners.delete(listener);
  }

  return { sendAction, refreshAccess, onReach, sessionTag: () => tag };
}

const shared = createTransport();

/** Sends one action to the device API and returns its answer. */
export const sendAction = shared.sendAction;
/** Exchanges the stored refresh token for new tokens, shared by all waiting requests. */
export const refreshAccess = shared.refreshAccess;
export const onReach = shared.onReach;
export const sessionTag = shared.sessionTag;
