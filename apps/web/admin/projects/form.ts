import type { ProjectRequest } from "../../core/actions";
import type { Provider } from "../../core/records";
import { effectiveCode } from "./code";
import { DEFAULT_COLOR } from "./colors";

export const NAME_MAX = 80;

/** "owner/repository": each part starts with a letter, digit or underscore. */
export const REPO_PATTERN = "[A-Za-z0-9_][A-Za-z0-9._\\-]*/[A-Za-z0-9_][A-Za-z0-9._\\-]*";

export type Visibility = "private" | "public";

/** A repository picked in the GitHub repository picker. */
export interface RepositoryChoice {
  readonly installation: number;
  readonly githubId: number;
  readonly page: number;
  /** Owner, slash, repository; for display only. */
  readonly name: string;
}

/** The Git part of the form: a new repository, an existing GitHub one, or none. */
export interface GitChoice {
  readonly create: boolean;
  /** The provider chosen for a new repository; null until one is picked, so the first connected one applies. */
  readonly provider: Provider | null;
  readonly repo: string;
  readonly visibility: Visibility;
  readonly linking: boolean;
  readonly chosen: RepositoryChoice | null;
}

export interface ProjectForm {
  readonly name: string;
  /** The code as typed; empty means the suggested one. */
  readonly code: string;
  readonly color: string;
  readonly git: GitChoice;
}

export const EMPTY_GIT: GitChoice = { create: false, provider: null, repo: "", visibility: "private", linking: false, chosen: null };
export const EMPTY_FORM: ProjectForm = { name: "", code: "", color: DEFAULT_COLOR, git: EMPTY_GIT };

/** The provider a new repository goes to: the chosen one, else the first connected one. */
export function providerOf(git: GitChoice, connected: readonly Provider[]): Provider | null {
  return git.provider && connected.includes(git.provider) ? git.provider : (connected[0] ?? null);
}

/** Linking and creating exclude each other: ticking or unticking linking unticks creating. */
export function withLinking(git: GitChoice, linking: boolean): GitChoice {
  return { ...git, linking, create: false };
}

/** The part after "/" of a repository's full name. */
export function repositoryName(fullName: string): string {
  return fullName.slice(fullName.indexOf("/") + 1);
}

/**
 * The project name after a repository is picked: it follows the repository
 * while it is blank or still the previous pick's name, and is kept otherwise.
 */
export function nameAfterPick(name: string, previous: RepositoryChoice | null, next: RepositoryChoice): string {
  const follows = name.trim() === "" || (previous !== null && name === repositoryName(previous.name));
  return follows ? repositoryName(next.name).slice(0, NAME_MAX) : name;
}

export function canSubmit(form: ProjectForm, busy: boolean): boolean {
  return !busy && form.name.trim() !== "" && !(form.git.linking && form.git.chosen === null);
}

/**
 * The `project` request, keys in this order: the new repository or the linked
 * one when chosen, then colour, code and name.
 */
export function projectPayload(form: ProjectForm, connected: readonly Provider[]): ProjectRequest {
  const { git } = form;
  const provider = providerOf(git, connected);
  const repository =
    git.linking && git.chosen
      ? { installation: git.chosen.installation, githubId: git.chosen.githubId, page: git.chosen.page }
      : git.create && provider
        ? { provider, repo: git.repo, visibility: git.visibility }
        : {};
  return { ...repository, color: form.color, code: effectiveCode(form.code, form.name), name: form.name };
}
