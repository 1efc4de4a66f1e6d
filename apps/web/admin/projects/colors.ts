/** The project colours offered as swatches, in this order; the first is the default. */
export const SWATCHES = ["#6958da", "#ec7a3f", "#289e77", "#3888cd", "#cb529c"] as const;
export const DEFAULT_COLOR = SWATCHES[0];
