export { changeOf, isOutboxAction, requestOf, OUTBOX_ACTIONS, type OutboxAction } from "./changes";
export { changedFields, fieldValue, mergeTask, sameValue, takeField, type Merge } from "./merge";
export { afterSent, changesAnything, discarded, isStopped, mustQueue, nextToSend, taskOf, taskOfChange } from "./order";
export { applyOutbox, pendingMarks, withoutFlags, type PendingMark } from "./overlay";
export { changedBy } from "./changedBy";
export { flushOutbox, type FlushDeps, type FlushEnd } from "./flush";
