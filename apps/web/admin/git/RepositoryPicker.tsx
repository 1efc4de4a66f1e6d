import { Check, Lock, RefreshCw } from "lucide-react";
import { QueryClient, QueryClientProvider, useInfiniteQuery, useQueryClient } from "@tanstack/react-query";
import { useId, useState } from "react";
import { repositoriesRequest, sendDirect, type GithubAccount, type GithubRepository } from "../../core/actions";
import { messageOf } from "../../core/session";
import { GitHubIcon } from "../../workspace/shell";
import type { RepositoryChoice } from "../projects/form";
import { accountInEffect, emptyText, matchingRepositories, nextPage, readPage, type PagedRepository } from "./picker";
import "./git.css";

export type ListRepositories = (body: { space: number; installation?: number; page: number }) => Promise<unknown>;

interface Props {
  space: number;
  chosen: RepositoryChoice | null;
  choose(choice: RepositoryChoice): void;
  clear(): void;
  /** Sends `github-repositories`; tests give their own. */
  list?: ListRepositories;
}

const APP_ACCESS = "https://github.com/settings/installations";
const listDirectly: ListRepositories = ({ space, installation, page }) =>
  sendDirect("github-repositories", repositoriesRequest(space, page, installation));

/**
 * Picks a GitHub repository: accounts first, then that account's repositories,
 * page by page. The lists live in a cache of this picker alone, so each opening
 * starts from page 1, and nothing is fetched again on its own.
 */
export function RepositoryPicker(props: Props) {
  const [cache] = useState(
    () => new QueryClient({ defaultOptions: { queries: { retry: false, refetchOnWindowFocus: false, refetchOnReconnect: false, staleTime: Infinity } } }),
  );
  return (
    <QueryClientProvider client={cache}>
      <Picker {...props} />
    </QueryClientProvider>
  );
}

function Picker({ space, chosen, choose, clear, list = listDirectly }: Props) {
  const cache = useQueryClient();
  const accountLabel = useId();
  const [chosenAccount, setChosenAccount] = useState<number | null>(null);
  const [search, setSearch] = useState("");

  const accountPages = useInfiniteQuery({
    queryKey: ["accounts", space],
    queryFn: async ({ pageParam }) => readPage(await list({ space, page: pageParam })),
    initialPageParam: 1,
    getNextPageParam: nextPage,
  });
  const accounts = (accountPages.data?.pages ?? []).flatMap((page) => page.items as GithubAccount[]);
  const account = accountInEffect(accounts, chosenAccount);

  const repositoryPages = useInfiniteQuery({
    queryKey: ["repositories", space, account?.id],
    enabled: account !== null,
    queryFn: async ({ pageParam }) => {
      const page = readPage(await list({ space, installation: account?.id, page: pageParam }));
      return { ...page, items: (page.items as GithubRepository[]).map((item): PagedRepository => ({ ...item, page: pageParam })) };
    },
    initialPageParam: 1,
    getNextPageParam: nextPage,
  });
  const repositories = (repositoryPages.data?.pages ?? []).flatMap((page) => page.items);

  const refresh = () => {
    clear();
    void cache.resetQueries();
  };

  const chooseAccount = (id: number) => {
    setChosenAccount(id);
    setSearch("");
    clear();
  };

  const busy = accountPages.isFetching || repositoryPages.isFetching;
  const failure = repositoryPages.error ?? accountPages.error;
  const error = failure ? messageOf(failure, "GitHub could not be loaded.") : "";
  const accountsMore = accountPages.hasNextPage;
  const repositoriesMore = repositoryPages.hasNextPage;

  const shown = account ? matchingRepositories(repositories, search) : [];

  return (
    <div className="repo-picker">
      <div className="repo-picker-head">
        <GitHubIcon aria-hidden="true" />
        <span>GitHub repository</span>
        <button type="button" className="icon-button" aria-label="Refresh repositories" title="Refresh repositories" disabled={busy} onClick={refresh}>
          <RefreshCw size={16} aria-hidden="true" />
        </button>
      </div>
      {accounts.length > 0 && (
        <label className="admin-field">
          <span className="admin-label" id={accountLabel}>
            GitHub account
          </span>
          <select aria-labelledby={accountLabel} value={account?.id ?? ""} onChange={(event) => chooseAccount(Number(event.target.value))}>
            {accounts.map((each) => (
              <option key={each.id} value={each.id}>
                {each.name}
              </option>
            ))}
          </select>
        </label>
      )}
      {accountsMore && (
        <button type="button" className="button small" disabled={busy} onClick={() => void accountPages.fetchNextPage()}>
          Load more accounts
        </button>
      )}
      {account && (
        <>
          <input
            type="search"
            className="repo-picker-search"
            placeholder="Search repositories"
            aria-label="Search repositories"
            value={search}
            onChange={(event) => setSearch(event.target.value)}
          />
          <div className="repo-picker-list">
            {shown.map((repository) => {
              const selected = chosen?.githubId === repository.id;
              return (
                <button
                  key={repository.id}
                  type="button"
                  className="repo-option"
                  disabled={repository.unavailable}
                  aria-pressed={selected}
                  onClick={() => choose({ installation: account.id, githubId: repository.id, page: repository.page, name: repository.name })}
                >
                  {repository.visibility === "private" && <Lock size={14} aria-label="Private" />}
                  <span className="repo-option-text">
                    <span className="repo-option-name">{repository.name}</span>
                    <span className="repo-option-note">{repository.unavailable ? "Archived, disabled or Issues unavailable" : repository.visibility}</span>
                  </span>
                  {selected && <Check size={16} aria-hidden="true" />}
                </button>
              );
            })}
          </div>
          {repositoriesMore && (
            <button type="button" className="button small" disabled={busy} onClick={() => void repositoryPages.fetchNextPage()}>
              Load more repositories
            </button>
          )}
        </>
      )}
      {busy && <p role="status">Loading GitHub…</p>}
      {error && (
        <p className="alert" role="alert">
          {error}
        </p>
      )}
      {!busy && !error && shown.length === 0 && <p className="muted-text">{emptyText(search)}</p>}
      {chosen && <p className="muted-text">Linking {chosen.name}. Members can post selected tasks and updates as issues.</p>}
      <a className="repo-picker-manage" href={APP_ACCESS} target="_blank" rel="noopener noreferrer">
        Manage GitHub App access ↗
      </a>
    </div>
  );
}
