export { indexedStore } from "./database";
export { memoryStore, type OfflineStore } from "./store";
export * from "./types";
