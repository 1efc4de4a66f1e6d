export { dueLabel, isDueLate, shortDate } from "./shortDate";
