import { describe, expect, it } from "vitest";
import { descriptionFields } from "./fields";

describe("descriptionFields", () => {
  it.each([
    ["blanks and zero-width spaces", " \u200b\n\u200b\t ", "<div>\u200b</div>", { description: "", description_html: null }],
    ["text with blanks around it", "\u200b  Hello\nworld  ", "<div>Hello</div><div>world</div>", {
      description: "Hello\nworld", description_html: "<div>Hello</div><div>world</div>",
    }],
    ["text beside markup the policy removes", "Hi", '<div onclick="x()">Hi<img src=x></div>', {
      description: "Hi", description_html: "<div>Hi</div>",
    }],
  ])("writes back %s", (_case, text, html, fields) => {
    expect(descriptionFields(text, html)).toEqual(fields);
  });
});
