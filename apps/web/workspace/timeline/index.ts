export { Timeline, type TimelineProps } from "./Timeline";
export { TimelineView } from "./views";
