export { addDays, daysBetween } from "./dayMath";
export { exactTime, relativeTime } from "./relativeTime";
export { dueLabel, isDueLate, shortDate } from "./shortDate";
