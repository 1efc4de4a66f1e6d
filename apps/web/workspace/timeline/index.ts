export { Timeline, type TimelineProps } from "./Timeline";
export { TimelineView, timelineViews } from "./views";
