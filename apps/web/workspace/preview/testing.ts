// Animations for tests: jsdom runs none, so a test hands the sheet one it controls.
export interface HeldAnimation {
  finish(): Promise<void>;
  cancel(): Promise<void>;
}

/** Makes the element report one running animation until the test ends it. */
export function holdAnimation(element: Element): HeldAnimation {
  let settle!: (ok: boolean) => void;
  const finished = new Promise<void>((resolve, reject) => {
    settle = (ok) => (ok ? resolve() : reject(new DOMException("The animation was aborted.", "AbortError")));
  });
  finished.catch(() => undefined);
  const animation = { finished } as unknown as Animation;
  Object.defineProperty(element, "getAnimations", { configurable: true, value: () => [animation] });
  // Let the sheet's waiting continuation run before the test looks again.
  const flush = () => new Promise<void>((resolve) => setTimeout(resolve, 0));
  return {
    finish: () => (settle(true), flush()),
    cancel: () => (settle(false), flush()),
  };
}
