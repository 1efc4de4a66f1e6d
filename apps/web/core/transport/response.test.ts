import { describe, expect, it } from "vitest";
import { ServiceError } from "./errors";
import { failure } from "./fakeServer";
import { checkResponse } from "./response";

describe("checkResponse", () => {
  it.each<[string, number, string, string, string | undefined]>([
    ["an HTML error page", 500, "<html><body>Oops</body></html>", "Request failed (HTTP 500). Please try again.", undefined],
    [
      "a refusal with message and code",
      422,
      '{"message":"Enter your code.","code":"verification_required"}',
      "Enter your code.",
      "verification_required",
    ],
    ["an error without a message", 404, '{"code":"gone"}', "Request failed (HTTP 404). Please try again.", "gone"],
    ["an error with an empty message", 403, '{"message":""}', "Request failed (HTTP 403). Please try again.", undefined],
    ["an error whose message is not text", 400, '{"message":{"x":1}}', "Request failed (HTTP 400). Please try again.", undefined],
    ["an empty error", 502, "", "Request failed (HTTP 502). Please try again.", undefined],
    ["an empty success", 200, "", "The server returned an empty or invalid response. Please try again.", undefined],
    ["a success that is not JSON", 200, "OK", "The server returned an empty or invalid response. Please try again.", undefined],
    ["a success of null", 201, "null", "The server returned an empty or invalid response. Please try again.", undefined],
    ["a success of a number", 200, "5", "The server returned an empty or invalid response. Please try again.", undefined],
    ["a success of text", 200, '"done"', "The server returned an empty or invalid response. Please try again.", undefined],
  ])("turns %s into a Service error", async (_, status, body, message, code) => {
    const error = await failure(checkResponse(new Response(body, { status })));
    expect(error).toBeInstanceOf(ServiceError);
    expect({ message: error.message, status: error.status, code: error.code }).toEqual({ message, status, code });
  });

  it.each([
    ['{"ok":true}', { ok: true }],
    ["[1,2]", [1, 2]],
    ["{}", {}],
  ])("returns the answer %s", async (body, answer) => {
    await expect(checkResponse(new Response(body, { status: 200 }))).resolves.toEqual(answer);
  });
});
