import { useEffect, useState } from "react";

/** How long a notice stays in the toast. */
export const NOTICE_MS = 2900;

/** The toast's notice, which fades on its own, and the error, which stays until dismissed. */
export interface Notices {
  error: string;
  setError(message: string): void;
  notice: string;
  setNotice(text: string): void;
  clearToast(): void;
}

export function useNotices(): Notices {
  const [notice, setNotice] = useState("");
  const [error, setError] = useState("");

  // A new text restarts the timer; the same text set again keeps the running one.
  useEffect(() => {
    if (!notice) return;
    const timer = setTimeout(() => setNotice(""), NOTICE_MS);
    return () => clearTimeout(timer);
  }, [notice]);

  return {
    error,
    setError,
    notice,
    setNotice,
    clearToast: () => {
      setNotice("");
      setError("");
    },
  };
}
