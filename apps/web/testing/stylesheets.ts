// The client's own style sheets as written, read rule by rule, so a test can check
// the colours a rule declares wherever the rule lives.

import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";

const CLIENT = join(import.meta.dirname, "..");

/** The client's style sheets by path, the build output left out. */
function sheets(): [path: string, css: string][] {
  return readdirSync(CLIENT, { recursive: true, encoding: "utf8" })
    .filter((path) => path.endsWith(".css") && !/^(dist|node_modules)[\\/]/.test(path))
    .map((path) => [path, readFileSync(join(CLIENT, path), "utf8")]);
}

export interface Rule {
  selector: string;
  declarations: Map<string, string>;
  sheet: string;
}

/**
 * The top-level rules of a style sheet. Rules inside at-rules (@media, @keyframes…)
 * are left out: they hold only for some windows or moments.
 */
export function parseRules(css: string, sheet = ""): Rule[] {
  const text = css.replace(/\/\*[\s\S]*?\*\//g, "");
  const rules: Rule[] = [];
  let at = 0;
  while (at < text.length) {
    const open = text.indexOf("{", at);
    if (open < 0) break;
    const head = text.slice(at, open).trim();
    // The block's end, past any blocks nested in it.
    let depth = 1;
    let end = open + 1;
    for (; end < text.length && depth > 0; end++) {
      if (text[end] === "{") depth++;
      else if (text[end] === "}") depth--;
    }
    if (!head.startsWith("@")) {
      const declarations = new Map<string, string>();
      for (const part of text.slice(open + 1, end - 1).split(";")) {
        const colon = part.indexOf(":");
        if (colon > 0) declarations.set(part.slice(0, colon).trim(), part.slice(colon + 1).trim());
      }
      for (const selector of head.split(",")) rules.push({ selector: selector.trim().replace(/\s+/g, " "), declarations, sheet });
    }
    at = end;
  }
  return rules;
}

/** Every top-level rule of the client's style sheets, in no particular order of sheets. */
export const clientRules: Rule[] = sheets().flatMap(([path, css]) => parseRules(css, path));

/** The value a property of the rule for `selector` declares, with `var()` resolved; throws when none does. */
export function declared(selector: string, property: string, rules: Rule[] = clientRules): string {
  const found = rules.filter((rule) => rule.selector === selector && rule.declarations.has(property));
  if (found.length === 0) throw new Error(`no rule ${selector} declares ${property}`);
  const values = new Set(found.map((rule) => rule.declarations.get(property)!));
  if (values.size > 1) throw new Error(`${selector} declares ${property} as ${[...values].join(" and ")} in different rules`);
  return resolveVariables([...values][0]!, rules);
}

// var(--name) or var(--name, fallback): the custom property as a top-level rule declares it, else the fallback.
function resolveVariables(value: string, rules: Rule[]): string {
  return value.replace(/var\(\s*(--[\w-]+)\s*(?:,\s*([^)]+))?\)/g, (whole, name: string, fallback?: string) => {
    const definitions = new Set(rules.filter((rule) => rule.declarations.has(name)).map((rule) => rule.declarations.get(name)!));
    if (definitions.size > 1) throw new Error(`${name} has more than one value: ${[...definitions].join(", ")}`);
    const value = definitions.size ? [...definitions][0]! : fallback?.trim();
    if (value === undefined) throw new Error(`${whole} has no value`);
    return resolveVariables(value, rules);
  });
}
