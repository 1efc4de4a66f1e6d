export { describeChange, stateLine } from "./describe";
export { WaitingList, type WaitingListProps } from "./WaitingList";
export { outboxDialogs } from "./dialogs";
