// The line a benchmark prints for each figure, which bench/run.sh gathers into one table:
//   ROW <tab> figure <tab> now <tab> reference <tab> ratio <tab> target <tab> ok|OVER
// `limit` is the largest ratio that meets the target, or with `atLeast` the smallest.

export const ms = (value) => `${value.toLocaleString("en-US", { maximumFractionDigits: value < 100 ? 1 : 0 })} ms`;
export const bytes = (value) => `${Math.round(value).toLocaleString("en-US")} B`;

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

export function row({ figure, now, reference, ratio, limit, atLeast = false, target = `${atLeast ? "≥" : "≤"} ${limit}×` }) {
  const met = atLeast ? ratio >= limit : ratio <= limit;
  const fields = [figure, now, reference, `${ratio.toFixed(2)}×`, target, met ? "ok" : "OVER"];
  return ["ROW", ...fields.map((field) => String(field).replace(/[\t\n]/g, " "))].join("\t");
}
