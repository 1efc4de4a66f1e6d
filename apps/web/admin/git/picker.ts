import type { GithubAccount, GithubRepository } from "../../core/actions";

/** A repository of a loaded page, remembering the page it came from. */
export interface PagedRepository extends GithubRepository {
  readonly page: number;
}

/** The next page of a list: offered only after the last loaded page said `more`. */
export function nextPage(last: { more: boolean }, loaded: readonly unknown[]): number | undefined {
  return last.more ? loaded.length + 1 : undefined;
}

/** The chosen account when it is loaded, else the first loaded one, else none. */
export function accountInEffect(accounts: readonly GithubAccount[], chosen: number | null): GithubAccount | null {
  return accounts.find((account) => account.id === chosen) ?? accounts[0] ?? null;
}

/** Repositories of all loaded pages whose full name holds the trimmed search text, any case. */
export function matchingRepositories(repositories: readonly PagedRepository[], search: string): PagedRepository[] {
  const needle = search.trim().toLowerCase();
  return repositories.filter((repository) => repository.name.toLowerCase().includes(needle));
}

/** The line under the list when nothing is loading, nothing failed and nothing matches. */
export function emptyText(search: string): string {
  return search.trim() ? "No matches in the loaded repositories." : "Give the GitHub App access to your repositories, then refresh.";
}

/** Reads one answer of `github-repositories` without trusting its shape. */
export function readPage(answer: unknown): { items: unknown[]; more: boolean } {
  const body = (answer ?? {}) as { items?: unknown; more?: unknown };
  return { items: Array.isArray(body.items) ? body.items : [], more: body.more === true };
}
