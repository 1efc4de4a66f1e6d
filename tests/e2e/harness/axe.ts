import { AxeBuilder } from "@axe-core/playwright";
import type { Page } from "playwright-core";

interface ContrastData {
  fgColor?: string;
  bgColor?: string;
  contrastRatio?: number;
}

/** The serious and critical WCAG A/AA findings inside `within` (the open dialog by default), one line each. */
export async function seriousViolations(page: Page, within = '[role="dialog"]'): Promise<string[]> {
  const result = await new AxeBuilder({ page }).include(within).withTags(["wcag2a", "wcag2aa"]).analyze();
  return result.violations
    .filter((violation) => violation.impact === "serious" || violation.impact === "critical")
    .map((violation) => {
      const nodes = violation.nodes.map((node) => {
        // A contrast finding says which colours it measured, so the fix needs no second run.
        const data = node.any[0]?.data as ContrastData | undefined;
        const colours = data?.fgColor ? ` (${data.fgColor} on ${data.bgColor}: ${data.contrastRatio})` : "";
        return node.target.join(" ") + colours;
      });
      return `${violation.id}: ${nodes.join(", ")}`;
    });
}
