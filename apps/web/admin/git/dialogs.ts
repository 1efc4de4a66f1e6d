import type { ComponentType } from "react";
import type { DialogName } from "../../workspace/shell";
import { IntegrationsDialog } from "./IntegrationsDialog";
import { LinkGitHubDialog } from "./LinkGitHubDialog";
import { RepositoryDialog } from "./RepositoryDialog";

/** The dialog bodies of this folder, by dialog name. */
export const gitDialogs = {
  Integrations: IntegrationsDialog,
  "Link GitHub": LinkGitHubDialog,
  Repository: RepositoryDialog,
} satisfies Partial<Record<DialogName, ComponentType>>;
