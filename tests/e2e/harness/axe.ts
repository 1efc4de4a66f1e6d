import { AxeBuilder } from "@axe-core/playwright";
import type { Page } from "playwright-core";

/** The serious and critical WCAG A/AA findings inside `within` (the open dialog), one line each. */
export async function seriousViolations(page: Page, within = '[role="dialog"]'): Promise<string[]> {
  const result = await new AxeBuilder({ page }).include(within).withTags(["wcag2a", "wcag2aa"]).analyze();
  return result.violations
    .filter((violation) => violation.impact === "serious" || violation.impact === "critical")
    .map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target.join(" ")).join(", ")}`);
}
