import { build, type InlineConfig } from "vite";

/**
 * Builds a client the way it ships. Vite takes the mode React is built for from
 * NODE_ENV when it is set, and the test runner sets it to "test": without this the
 * journeys would run React's development code, twice the size of what users get.
 */
export async function buildForProduction(config: InlineConfig): Promise<void> {
  const mode = process.env.NODE_ENV;
  process.env.NODE_ENV = "production";
  try {
    await build({ mode: "production", ...config });
  } finally {
    if (mode === undefined) delete process.env.NODE_ENV;
    else process.env.NODE_ENV = mode;
  }
}
