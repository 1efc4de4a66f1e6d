import { describe, expect, it } from "vitest";
import {
  DESCRIPTION_TAGS, descriptionDisplayHtml, sanitizeDescription, sanitizeDescriptionToFragment,
} from "./policy";

describe("the description policy", () => {
  it.each(DESCRIPTION_TAGS.filter((tag) => tag !== "br" && tag !== "a"))("keeps <%s>", (tag) => {
    expect(sanitizeDescription(`<${tag}>x</${tag}>`)).toBe(`<${tag}>x</${tag}>`);
  });

  it("keeps line breaks and links to web addresses", () => {
    expect(sanitizeDescription('a<br>b <a href="https://example.com/x?y=1">l</a>')).toBe(
      'a<br>b <a href="https://example.com/x?y=1">l</a>',
    );
  });

  it.each([
    ["a table, down to its cells' text", "<table><thead><tr><th>H</th></tr></thead><tbody><tr><td>a</td><td>b</td></tr></tbody></table>", "Hab"],
    ["a span and font, keeping what they hold", '<span style="color:red">x<b>y</b></span><font>z</font>', "x<b>y</b>z"],
    ["headings and other blocks", "<h1>T</h1><section><p>p</p></section>", "T<p>p</p>"],
    ["a script with its content", "a<script>alert(1)</script>b", "ab"],
    ["a style with its content", "a<style>b{color:red}</style>b", "ab"],
    ["an iframe with its content", '<iframe src="https://e.com">x</iframe>ok', "ok"],
    ["an svg with its content", "<svg><text>x</text><script>alert(1)</script></svg>ok", "ok"],
    ["math, template, noscript, audio and video with content", "<math><mi>x</mi></math><template>t</template><noscript>n</noscript><audio>a</audio><video>v</video>ok", "ok"],
    ["a document's head and title", "<html><head><title>T</title></head><body>ok</body></html>", "ok"],
    ["images", '<img src="https://e.com/i.png" onerror="alert(1)">ok', "ok"],
    ["comments", "a<!-- note -->b", "ab"],
    ["event handlers, styles and classes", '<b onclick="alert(1)" style="color:red" class="x" id="y" title="t">x</b>', "<b>x</b>"],
    ["data- and aria- attributes", '<div data-id="1" aria-label="x" role="note">x</div>', "<div>x</div>"],
    ["forms and their controls", '<form action="https://e.com"><input value="v"><button>Go</button></form>', "Go"],
  ])("removes %s", (_case, html, clean) => {
    expect(sanitizeDescription(html)).toBe(clean);
  });

  it.each([
    ["javascript:", "javascript:alert(1)"],
    ["mixed case", "JaVaScRiPt:alert(1)"],
    ["entity-encoded", "jav&#x61;script&#58;alert(1)"],
    ["split by a tab", "java\tscript:alert(1)"],
    ["split by a line feed", "java&#10;script:alert(1)"],
    ["led by a control character", "&#1;javascript:alert(1)"],
    ["data:", "data:text/html,<b>x</b>"],
    ["vbscript:", "vbscript:msgbox(1)"],
    ["mailto:", "mailto:a@b.c"],
    ["relative", "/tasks/1"],
    ["relative without a slash", "example.com"],
    ["protocol-relative", "//evil.example"],
    ["a fragment", "#top"],
    ["empty", ""],
    ["a control character inside the scheme", "ht&#1;tps://example.com"],
  ])("drops an href that is %s and keeps the link text", (_case, href) => {
    expect(sanitizeDescription(`<a href="${href}">t</a>`)).toBe("<a>t</a>");
  });

  it.each([
    ["http://example.com", "http://example.com"],
    ["HTTPS://Example.com/a", "HTTPS://Example.com/a"],
    ["  https://example.com  ", "https://example.com"],
    ["&nbsp;https://example.com", "https://example.com"],
    ["htt&#10;ps://example.com", "htt\nps://example.com"],
  ])("keeps the href %j", (href, kept) => {
    const link = sanitizeDescriptionToFragment(`<a href="${href}">t</a>`).querySelector("a");
    expect(link?.getAttribute("href")).toBe(kept);
  });

  it("gives a fragment of this document, empty when nothing survives", () => {
    const fragment = sanitizeDescriptionToFragment("<b>x</b><script>y</script>");
    expect(fragment.ownerDocument).toBe(document);
    expect(fragment.childNodes).toHaveLength(1);
    expect(sanitizeDescriptionToFragment("<img src=x onerror=alert(1)>").hasChildNodes()).toBe(false);
    expect(sanitizeDescriptionToFragment("").hasChildNodes()).toBe(false);
  });
});

describe("descriptionDisplayHtml", () => {
  it("opens surviving links in a new window without a referrer and sanitises the rest", () => {
    expect(descriptionDisplayHtml('<a href="https://e.com" target="_self">a</a><a href="mailto:x@y.z">b</a><script>x</script>')).toBe(
      '<a href="https://e.com" target="_blank" rel="noopener noreferrer">a</a><a>b</a>',
    );
  });
});
