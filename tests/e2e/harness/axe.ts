import { AxeBuilder } from "@axe-core/playwright";
import type { Page } from "playwright-core";
import { SETTLED, chipsNotShowing, pageScript } from "../tour/screens.mjs";
import { avatarState } from "./browser";

interface ContrastData {
  fgColor?: string;
  bgColor?: string;
  contrastRatio?: number;
}

/** How long a screen may take to settle before the check says what it still waits for. */
const SETTLE_MS = 20_000;

/**
 * Waits until what `within` shows no longer depends on timing: no animation runs and
 * every avatar chip shows the window's avatar state (a person's initials show only
 * until the picture arrives, and their colours are not the picture's).
 */
async function settled(page: Page, within: string): Promise<void> {
  const state = avatarState(page);
  const chips = `(() => { ${chipsNotShowing(state, within)} })()`;
  // Polled from here: the page's content policy refuses the string evaluation of waitForFunction.
  for (const end = Date.now() + SETTLE_MS; ; ) {
    if (await page.evaluate(`(() => { ${pageScript(SETTLED)} })() && ${chips}.length === 0`)) return;
    if (Date.now() > end) throw new Error(`${within} did not settle: chips not showing ${state}: ${JSON.stringify(await page.evaluate(chips))}`);
    await new Promise((ok) => setTimeout(ok, 50));
  }
}

/** The serious and critical WCAG A/AA findings inside `within` (the open dialog by default), one line each. */
export async function seriousViolations(page: Page, within = '[role="dialog"]'): Promise<string[]> {
  await settled(page, within);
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
