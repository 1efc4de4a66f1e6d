import { useCallback, useLayoutEffect, useRef, useState, type RefObject } from "react";
import { flushSync } from "react-dom";
import { animationsEnded } from "./animations";

export const CLOSING_CLASS = "closing";

export interface SheetClose {
  closing: boolean;
  /** Slides the sheet out, then runs the follow-up if the sheet is still open. Later requests are ignored. */
  requestClose(followUp: () => void): void;
  /** Whether the sheet is still on screen and no follow-up has run. */
  isOpen(): boolean;
  /** For a sheet that leaves the screen by other means: no animation, no follow-up later. */
  markGone(): void;
}

export function useSheetClose(sheet: RefObject<HTMLElement | null>): SheetClose {
  const [closing, setClosing] = useState(false);
  const closingRef = useRef(false);
  const gone = useRef(false);

  useLayoutEffect(() => {
    gone.current = false;
    // A layout cleanup runs while the sheet is being removed, before any late event of it.
    return () => {
      gone.current = true;
    };
  }, []);

  const requestClose = useCallback(
    (followUp: () => void) => {
      if (closingRef.current) return;
      closingRef.current = true;
      setClosing(true);
      const element = sheet.current;
      if (!element) return;
      // Set now rather than on the next render, so that the slide-out is already
      // running when the animations are read.
      element.classList.add(CLOSING_CLASS);
      const run = () => {
        if (gone.current) return;
        gone.current = true;
        followUp();
      };
      const ended = animationsEnded(element);
      // Rendered before the frame that ends the slide-out is painted, so the
      // screen never shows the backdrop with neither the sheet nor what follows.
      if (ended) void ended.then(() => flushSync(run));
      else run();
    },
    [sheet],
  );

  return {
    closing,
    requestClose,
    isOpen: useCallback(() => !gone.current, []),
    markGone: useCallback(() => {
      closingRef.current = true;
      gone.current = true;
    }, []),
  };
}
