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

/**
 * The bytes of an answer as they arrive, laid out beside those of the previous one and
 * compared four at a time, whatever sizes the parts come in.
 */
class Comparison {
  private readonly beside: Uint8Array;
  private readonly mine: Uint32Array;
  private readonly theirs: Uint32Array;
  /** Up to where the bytes are the same. */
  private checked = 0;
  private size = 0;

  constructor(private readonly before: Uint8Array) {
    this.beside = new Uint8Array(before.byteLength);
    this.mine = new Uint32Array(this.beside.buffer, 0, before.byteLength >> 2);
    this.theirs = new Uint32Array(before.buffer, before.byteOffset, before.byteLength >> 2);
  }

  /** Takes the next part; false once the bytes differ. */
  add(part: Uint8Array): boolean {
    if (this.size + part.byteLength > this.beside.byteLength) return false;
    this.beside.set(part, this.size);
    this.size += part.byteLength;
    const words = this.size >> 2;
    for (let i = this.checked >> 2; i < words; i++) if (this.mine[i] !== this.theirs[i]) return false;
    this.checked = words << 2;
    return true;
  }

  /** Whether all of the previous bytes came, and no others. */
  whole(): boolean {
    if (this.size !== this.before.byteLength) return false;
    for (let i = this.checked; i < this.size; i++) if (this.beside[i] !== this.before[i]) return false;
    return true;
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
