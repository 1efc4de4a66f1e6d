export { DescriptionEditor } from "./DescriptionEditor";
export { DescriptionView } from "./DescriptionView";
export type { DescriptionFields, DescriptionSource } from "./fields";
export { plainToHtml } from "./plain";
export { sanitizeDescription } from "./policy";
