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

/** Whether this machine stores the low byte of a word first, as Uint32Array reads it. */
const LOW_BYTE_FIRST = new Uint8Array(new Uint32Array([1]).buffer)[0] === 1;

/**
 * The parts of an answer as they arrive, compared with the previous answer's bytes four at
 * a time, whatever sizes the parts come in, and without copying them anywhere.
 */
class Comparison {
  private readonly words: Uint32Array;
  /** Up to where the bytes were the same. */
  private at = 0;

  constructor(private readonly before: Uint8Array) {
    this.words = new Uint32Array(before.buffer, before.byteOffset, before.byteLength >> 2);
  }

  /** Takes the next part; false once the bytes differ. */
  add(part: Uint8Array): boolean {
    const { before, words, at } = this;
    const size = part.byteLength;
    if (at + size > before.byteLength) return false;
    let i = 0;
    // Byte by byte up to a word of the previous answer, then a word at a time.
    for (; i < size && (at + i) & 3; i++) if (part[i] !== before[at + i]) return false;
    const view = new DataView(part.buffer, part.byteOffset, size);
    for (; i + 4 <= size; i += 4) if (view.getUint32(i, LOW_BYTE_FIRST) !== words[(at + i) >> 2]) return false;
    for (; i < size; i++) if (part[i] !== before[at + i]) return false;
    this.at = at + size;
    return true;
  }

  /** Whether all of the previous bytes came, and no others. */
  whole(): boolean {
    return this.at === this.before.byteLength;
  }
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
  let comparison = before ? new Comparison(before) : null;
  const parts: Uint8Array[] = [];
  let text = "";
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    heard?.();
    parts.push(value);
    if (comparison && !comparison.add(value)) {
      comparison = null;
      for (const part of parts.slice(0, -1)) text += decoder.decode(part, { stream: true });
    }
    if (!comparison) text += decoder.decode(value, { stream: true });
  }
  if (comparison?.whole()) return { same: true };
  // The same bytes, cut short: all of them are decoded now.
  if (comparison) for (const part of parts) text += decoder.decode(part, { stream: true });
  return { same: false, text: text + decoder.decode(), bytes: new AnswerBytes(parts) };
}
