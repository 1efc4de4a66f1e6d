import { useLayoutEffect, useRef, useState } from "react";

type Operations = Record<string, (...args: never[]) => unknown>;

/**
 * Functions that stay the same object for the component's lifetime and call the
 * latest render's version of each: a consumer holding them never re-renders for them.
 * The set of names is fixed by the first render.
 */
export function useLatest<T extends Operations>(operations: T): T {
  const latest = useRef(operations);
  useLayoutEffect(() => {
    latest.current = operations;
  });
  const [stable] = useState(
    // eslint-disable-next-line react-hooks/refs -- read when an operation is called, never while rendering
    () => Object.fromEntries(Object.keys(operations).map((name) => [name, (...args: never[]) => latest.current[name]!(...args)])) as T,
  );
  return stable;
}
