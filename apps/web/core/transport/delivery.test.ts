import { afterEach, describe, expect, it, vi } from "vitest";
import { NO_ANSWER_TEXT, NoAnswerError, ServiceError } from "./errors";
import { failure, fakeHost, fakeServer, json } from "./fakeServer";
import { createTransport } from "./transport";

afterEach(() => {
  vi.unstubAllGlobals();
});

const tokens = () => json(200, { access: "a1", refresh: "r1" });

/** A body that sends its parts and then, when `cut`, breaks off as a lost connection does. */
function body(parts: string[], cut = false): ReadableStream<Uint8Array> {
  const bytes = new TextEncoder();
  return new ReadableStream({
    start(controller) {
      for (const part of parts) controller.enqueue(bytes.encode(part));
      if (cut) controller.error(new TypeError("network error"));
      else controller.close();
    },
  });
}

describe("a request without an answer", () => {
  it.each([
    ["refused", () => Promise.reject(new TypeError("Failed to fetch")), "Failed to fetch"],
    ["cut in the middle of the body", () => new Response(body(['{"tasks":'], true), { status: 200 }), "network error"],
  ])("%s fails as no answer in plain words, with the web view's own text kept as its cause", async (_, reply, message) => {
    fakeHost("r1");
    fakeServer({ refresh: [tokens()], state: [reply] });
    const error = await failure(createTransport().sendAction("state"));
    expect(error).toBeInstanceOf(NoAnswerError);
    expect(error).not.toBeInstanceOf(ServiceError);
    expect([error.message, error.status]).toEqual([NO_ANSWER_TEXT, undefined]);
    expect(error.cause).toBeInstanceOf(TypeError);
    expect((error.cause as Error).message).toBe(message);
  });

  it("is heard as the server not reached; any answer, a refusal too, as reached", async () => {
    fakeHost("r1");
    fakeServer({
      refresh: [tokens()],
      state: [() => Promise.reject(new TypeError("Load failed")), json(503, { message: "Down" }), json(200, {})],
    });
    const transport = createTransport();
    const heard: boolean[] = [];
    const stop = transport.onReach((reached) => heard.push(reached));
    for (let i = 0; i < 3; i++) await transport.sendAction("state").catch(() => undefined);
    stop();
    await transport.sendAction("state").catch(() => undefined);
    // The refresh answered, then: no answer, a 503, a success; nothing after stopping.
    expect(heard).toEqual([true, false, true, true]);
  });

  it("is told apart from an answer that reports a failure", async () => {
    fakeHost("r1");
    fakeServer({ refresh: [tokens()], task: [json(503, { message: "Down for a moment" })] });
    const error = await failure(createTransport().sendAction("task"));
    expect(error).toBeInstanceOf(ServiceError);
    expect(error).not.toBeInstanceOf(NoAnswerError);
  });

  it("called off by its caller fails with the caller's reason", async () => {
    fakeHost("r1");
    const stop = new AbortController();
    const callOff = new DOMException("The operation was aborted.", "AbortError");
    fakeServer({
      refresh: [tokens()],
      state: [
        () => {
          stop.abort();
          return Promise.reject(callOff);
        },
      ],
    });
    await expect(createTransport().sendAction("state", {}, true, { signal: stop.signal })).rejects.toBe(callOff);
  });
});

describe("a watched request", () => {
  it("is heard from at the answer's head and at each part of its body, and reads the parts whole", async () => {
    fakeHost("r1");
    // "é" is split between two parts: its bytes are decoded together.
    const bytes = new TextEncoder().encode('{"name":"Café"}');
    const split = bytes.length - 3;
    const stream = new ReadableStream<Uint8Array>({
      start(controller) {
        controller.enqueue(bytes.slice(0, split));
        controller.enqueue(bytes.slice(split));
        controller.close();
      },
    });
    fakeServer({ refresh: [tokens()], state: [() => new Response(stream, { status: 200 })] });
    const heard = vi.fn();
    await expect(createTransport().sendAction("state", {}, true, { heard })).resolves.toEqual({ name: "Café" });
    expect(heard).toHaveBeenCalledTimes(3);
  });
});
