import { describe, expect, it } from "vitest";
import { plainToHtml } from "./plain";

describe("plainToHtml", () => {
  it.each([
    ["three lines with an empty one", "Buy milk\n\na<b", "<div>Buy milk</div><div><br></div><div>a&lt;b</div>"],
    ["an empty description", "", "<div><br></div>"],
    ["the four entities", "a & b > c\u00a0d", "<div>a &amp; b &gt; c&nbsp;d</div>"],
    ["markup as text", "<b>bold</b>", "<div>&lt;b&gt;bold&lt;/b&gt;</div>"],
    ["CRLF line breaks", "one\r\ntwo\r\n", "<div>one</div><div>two</div><div><br></div>"],
    ["a lone carriage return, which is no line break", "a\rb", "<div>a\rb</div>"],
    ["quotes, which need no entity in text", `"q" 'r'`, `<div>"q" 'r'</div>`],
  ])("converts %s", (_case, text, html) => {
    expect(plainToHtml(text)).toBe(html);
  });
});
