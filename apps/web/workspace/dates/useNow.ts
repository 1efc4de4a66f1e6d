import { useEffect, useState } from "react";

/** How often relative times ("5 min ago") are brought up to date while they show. */
const TICK_MS = 30_000;

/** The current time, renewed while the component shows, so relative times do not go stale. */
export function useNow(): Date {
  const [now, setNow] = useState(() => new Date());
  useEffect(() => {
    const timer = setInterval(() => setNow(new Date()), TICK_MS);
    return () => clearInterval(timer);
  }, []);
  return now;
}
