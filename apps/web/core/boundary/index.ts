export { ErrorBoundary, PART_FAILED_TEXT, PartFailed, type Recovery } from "./ErrorBoundary";
