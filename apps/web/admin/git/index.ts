export { gitDialogs } from "./dialogs";
export { GitHubHint, ProviderSetupPanel } from "./ProviderSetupPanel";
export { callbackAddress, setupAddress } from "./setup";
export { RepositoryPicker } from "./RepositoryPicker";
