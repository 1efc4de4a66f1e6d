import { webAddress } from "../../core/records";

/** What the editor and the preview both say when an answer gives no address to follow. */
export const DOWNLOAD_FAILED = "The download could not be started. Please try again.";

export interface DownloadSteps {
  /** Sends the page to the address, which delivers the file. */
  navigate(url: string): void;
  setNotice(text: string): void;
  setError(message: string): void;
}

/** The notice that names the file being saved. */
export function downloadNotice(name: string): string {
  return `Downloading ${name} to your Downloads folder`;
}

/**
 * Follows the address in the answer of "download-attachment". Only a web address
 * is followed: the page must never run a script address it was sent.
 */
export function followDownload(answer: unknown, name: string, steps: DownloadSteps): void {
  const url = webAddress((answer as { url?: unknown } | null)?.url);
  if (!url) return steps.setError(DOWNLOAD_FAILED);
  steps.navigate(url);
  steps.setNotice(downloadNotice(name));
}
