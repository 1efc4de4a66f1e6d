import { describe, expect, it } from "vitest";
import { AnswerBytes, readBody } from "./body";

// A response whose body arrives in the given parts.
function arriving(parts: Uint8Array[]): Response {
  const stream = new ReadableStream<Uint8Array>({
    start(controller) {
      for (const part of parts) controller.enqueue(part);
      controller.close();
    },
  });
  return new Response(stream);
}

const encode = (text: string) => new TextEncoder().encode(text);

/** `text` cut into parts at the given byte offsets. */
function cut(text: string, at: number[]): Uint8Array[] {
  const bytes = encode(text);
  return [0, ...at].map((from, i) => bytes.slice(from, at[i] ?? bytes.length));
}

describe("readBody", () => {
  const before = '{"name":"Café","tasks":[1,2,3,4,5,6,7,8,9]}';
  const previous = () => new AnswerBytes(cut(before, [5, 17]));

  it.each<[string, string, number[]]>([
    ["the same bytes in other parts", before, [3, 8, 30]],
    ["the same bytes in one part", before, []],
  ])("finds %s the same, and decodes nothing", async (_, text, at) => {
    expect(await readBody(arriving(cut(text, at)), undefined, previous())).toEqual({ same: true });
  });

  it.each<[string, string, number[]]>([
    ["differing in the first part", '{"name":"Cafe","tasks":[1,2,3,4,5,6,7,8,9]}', [20]],
    ["differing in a later part, with characters split between parts before and after", '{"name":"Café","tasks":[1,2,3,4,5,6,7,8,9,"é"]}', [13, 45]],
    ["longer", `${before} `, [16]],
    ["cut short", before.slice(0, 30), [7]],
    ["empty", "", []],
  ])("reads an answer %s whole, as text", async (_, text, at) => {
    const body = await readBody(arriving(cut(text, at)), undefined, previous());
    expect(body.same).toBe(false);
    if (body.same) return;
    expect(body.text).toBe(text);
    // What it read is what the next answer is compared with.
    expect(await readBody(arriving(cut(text, [1])), undefined, body.bytes)).toEqual({ same: true });
  });

  it("reads without a previous answer, hearing each part", async () => {
    let heard = 0;
    const body = await readBody(arriving(cut(before, [13])), () => heard++);
    expect(body).toMatchObject({ same: false, text: before });
    expect(heard).toBe(2);
  });
});
