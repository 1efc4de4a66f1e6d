import { describe, expect, it } from "vitest";
import { attemptLimit, channelName, keySegment, liveAddress } from "./address";
import { attemptLeft } from "./attempts";

describe("the live address", () => {
  it.each([
    ["https://api.example.com", { host: "api.example.com", port: 443, useTLS: true }],
    ["https://api.example.com:8443", { host: "api.example.com", port: 8443, useTLS: true }],
    ["https://localhost:443", { host: "localhost", port: 443, useTLS: true }],
    ["wss://live.example.com", { host: "live.example.com", port: 443, useTLS: true }],
    ["http://plain.example.com", { host: "plain.example.com", port: 80, useTLS: false }],
    ["https://[::1]:9000", { host: "[::1]", port: 9000, useTLS: true }],
  ])("%s connects to %o", (origin, expected) => {
    expect(liveAddress(origin)).toEqual(expected);
  });

  it("names the workspace's private channel", () => {
    expect(channelName(12)).toBe("private-quil.12");
  });

  it.each([
    ["app-key", "app-key"],
    ["a/../b?x=1", "a%2F..%2Fb%3Fx%3D1"],
  ])("keeps the key %s inside one path segment", (key, segment) => {
    expect(keySegment(key)).toBe(segment);
  });

  it("doubles the attempt limit from 15 s up to 60 s", () => {
    expect([0, 1, 2, 3, 10].map(attemptLimit)).toEqual([15_000, 30_000, 60_000, 60_000, 60_000]);
  });

  it.each([
    [0, 15_000],
    [14_999, 1],
    [15_000, 30_000],
    [44_999, 1],
    [45_000, 60_000],
    [105_000, 60_000],
    [170_000, 55_000],
  ])("at %i ms into a round, the attempt under way has %i ms left", (elapsed, left) => {
    expect(attemptLeft(elapsed)).toBe(left);
  });
});
