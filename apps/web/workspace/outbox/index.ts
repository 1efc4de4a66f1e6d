export { describeChange, signOutQuestion, stateLine, waitingLabel } from "./describe";
export { WaitingList, type WaitingListProps } from "./WaitingList";
