import { describe, expect, it } from "vitest";
import { providerStatus, showsSetupPanel } from "./integrations";
import { accountInEffect, emptyText, matchingRepositories, nextPage, readPage, type PagedRepository } from "./picker";

const repo = (id: number, name: string, page = 1): PagedRepository => ({ id, name, visibility: "private", unavailable: false, page });

describe("the repository picker's rules", () => {
  it.each([
    [[], null, null],
    [[{ id: 1, name: "a" }], null, 1],
    [[{ id: 1, name: "a" }, { id: 2, name: "b" }], 2, 2],
    [[{ id: 1, name: "a" }, { id: 2, name: "b" }], 9, 1],
  ])("with accounts %j and %j chosen, account %j is in effect", (accounts, chosen, expected) => {
    expect(accountInEffect(accounts, chosen)?.id ?? null).toBe(expected);
  });

  it("matches the trimmed search text in any case, in page order, keeping each page", () => {
    const list = [repo(1, "acme/Booking-API", 1), repo(2, "acme/web", 1), repo(3, "other/booking", 2)];
    expect(matchingRepositories(list, "  BOOKING ").map((r) => [r.id, r.page])).toEqual([
      [1, 1],
      [3, 2],
    ]);
    expect(matchingRepositories(list, "")).toHaveLength(3);
  });

  it("says why the list is empty", () => {
    expect(emptyText("zzz")).toBe("No matches in the loaded repositories.");
    expect(emptyText("  ")).toBe("Give the GitHub App access to your repositories, then refresh.");
  });

  it("counts pages and offers the next only after a page said more", () => {
    expect(nextPage({ more: true }, [{}])).toBe(2);
    expect(nextPage({ more: true }, [{}, {}])).toBe(3);
    expect(nextPage({ more: false }, [{}])).toBeUndefined();
    expect(readPage({ items: "nope", more: "yes" })).toEqual({ items: [], more: false });
  });
});

describe("provider status", () => {
  it.each([
    [["github"], [], "Connected"],
    [[], ["github"], "Not connected"],
    [[], [], "OAuth setup needed"],
  ] as const)("connected %j, configured %j: %s", (connected, configured, expected) => {
    expect(providerStatus("github", connected, configured)).toBe(expected);
    expect(showsSetupPanel(true, expected)).toBe(expected === "OAuth setup needed");
    expect(showsSetupPanel(false, expected)).toBe(false);
  });
});
