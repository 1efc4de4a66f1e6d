export { GitHubHint, ProviderSetupPanel } from "./ProviderSetupPanel";
export { callbackAddress, setupAddress } from "./setup";
