import type { FilterTask } from "../tasks/visibleTasks";

// The parts of the workspace snapshot the shell reads. Records keep every key the
// server sent; these types name only what the screen relies on.
export interface Space {
  id: number;
  name: string;
  role: string;
}

export interface Person {
  id: number;
  name: string;
  avatar_seed?: string | null;
  avatar_url?: string | null;
}

export interface Member extends Person {
  role: string;
  projects?: number[] | null;
}

export interface Project {
  id: number;
  name: string;
  code: string;
  color: string;
  provider?: string | null;
  repo?: string;
  sync?: string;
  error?: string;
  url?: string;
}

export interface Task extends FilterTask {
  version: number;
  status: string;
  description: string;
  tag: string;
  start_date: string | null;
  due: string | null;
  assignee: number | null;
  creator: number;
  checks: { text: string; done: boolean }[];
  [key: string]: unknown;
}

export interface FeedEntry {
  id: number;
  task: number;
  kind: string;
  author: number;
  body: string;
  created_at: string;
}

export interface Snapshot {
  space: Space;
  me: Person & { email?: string };
  spaces: Space[];
  projects: Project[];
  members: Member[];
  tasks: Task[];
  feed: FeedEntry[];
  connected: string[];
  [key: string]: unknown;
}

export type ActionBody = Record<string, unknown> | FormData;
export type ActionAnswer = Record<string, unknown>;
export type Save = (action: string, body?: ActionBody) => Promise<ActionAnswer>;

export interface WorkspaceProps {
  data: Snapshot;
  save: Save;
  busy: boolean;
  offline: boolean;
}
