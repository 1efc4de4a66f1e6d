// Project codes prefix every task key of their project (WEB-42).

/** 2 to 8 capitals and digits, starting with a letter; also the field's pattern. */
export const CODE_PATTERN = "[A-Z][A-Z0-9]{1,7}";
export const CODE_MAX = 8;
export const CODE_HINT = "2 to 8 letters or numbers starting with a letter";
const CODE = new RegExp(`^${CODE_PATTERN}$`);
const SUGGESTED_LENGTH = 4;

export function isValidCode(code: string): boolean {
  return CODE.test(code);
}

/** The code offered for a name: its capitals and digits, without leading digits, first four kept. */
export function suggestedCode(name: string): string {
  return name
    .toUpperCase()
    .replace(/[^A-Z0-9]/g, "")
    .replace(/^[0-9]+/, "")
    .slice(0, SUGGESTED_LENGTH);
}

/** What the code field holds as the user types: capitals, at most eight characters. */
export function typedCode(input: string): string {
  return input.toUpperCase().slice(0, CODE_MAX);
}

/** The code shown and sent: the typed one, or the suggestion while nothing is typed. */
export function effectiveCode(typed: string, name: string): string {
  return typed || suggestedCode(name);
}

/** The Delete project confirmation: exactly the project's code, capitals included. */
export function confirmsCode(typed: string, code: string): boolean {
  return typed === code;
}
