export { ErrorBoundary, LayerFailed, PART_FAILED_TEXT, PartFailed, type Recovery } from "./ErrorBoundary";
