/** An answer's bytes as its parts arrived, made whole only when something compares with them. */
export class AnswerBytes {
  private parts: Uint8Array[];
  private joined: Uint8Array | null = null;

  constructor(parts: Uint8Array[]) {
    this.parts = parts;
  }

  whole(): Uint8Array {
    if (this.joined) return this.joined;
    const size = this.parts.reduce((sum, part) => sum + part.byteLength, 0);
    const whole = new Uint8Array(size);
    let at = 0;
    for (const part of this.parts) {
      whole.set(part, at);
      at += part.byteLength;
    }
    this.parts = [];
    this.joined = whole;
    return whole;
  }
}

/** Whether `part` is what `whole` holds from `at` on. */
function sameBytes(part: Uint8Array, whole: Uint8Array, at: number): boolean {
  if (at + part.byteLength > whole.byteLength) return false;
  let i = 0;
  // Four bytes at a time where both sides start on a word.
  if ((part.byteOffset & 3) === 0 && ((whole.byteOffset + at) & 3) === 0) {
    const words = part.byteLength >> 2;
    const mine = new Uint32Array(part.buffer, part.byteOffset, words);
    const theirs = new Uint32Array(whole.buffer, whole.byteOffset + at, words);
    for (; i < words; i++) if (mine[i] !== theirs[i]) return false;
    i = words << 2;
  }
  for (; i < part.byteLength; i++) if (part[i] !== whole[at + i]) return false;
  return true;
}

/** A body read whole: byte for byte the previous one, or new, with its text. */
export type Body = { same: true } | { same: false; text: string; bytes: AnswerBytes };

/**
 * The body, with `heard` called on each part of it as it arrives. While the parts are
 * those of `previous` nothing is decoded: an unchanged answer costs a comparison. From
 * the first difference on each part is decoded as it comes (a character split between
 * two parts waits for the next), so a large answer is text by the time its last part is in.
 */
export async function readBody(response: Response, heard?: () => void, previous?: AnswerBytes): Promise<Body> {
  if (!response.body) {
    const text = await response.text();
    return { same: false, text, bytes: new AnswerBytes([new TextEncoder().encode(text)]) };
  }
  const reader = response.body.getReader();
  const decoder = new TextDecoder();
  const before = previous?.whole();
  const parts: Uint8Array[] = [];
  let size = 0;
  let same = before !== undefined;
  let text = "";
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    heard?.();
    parts.push(value);
    if (same && !sameBytes(value, before!, size)) {
      same = false;
      for (const part of parts.slice(0, -1)) text += decoder.decode(part, { stream: true });
    }
    size += value.byteLength;
    if (!same) text += decoder.decode(value, { stream: true });
  }
  if (same && size === before!.byteLength) return { same: true };
  // The same bytes, cut short: all of them are decoded now.
  if (same) for (const part of parts) text += decoder.decode(part, { stream: true });
  return { same: false, text: text + decoder.decode(), bytes: new AnswerBytes(parts) };
}
