import { attemptLimit } from "./address";

/**
 * How long the attempt under way at `elapsed` ms into a round of attempts has
 * left. pusher-js gives its attempts 15 s, then 30 s, then 60 s each, and an
 * attempt that fails early still runs until its limit.
 */
export function attemptLeft(elapsed: number): number {
  let end = 0;
  for (let attempt = 0; end <= elapsed; attempt++) end += attemptLimit(attempt);
  return end - elapsed;
}
