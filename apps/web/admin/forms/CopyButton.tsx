import { Copy } from "lucide-react";

/** Said when the platform's clipboard refuses the page. */
export const NO_CLIPBOARD = "Select and copy the code manually.";

interface Props {
  /** What goes to the clipboard. */
  text: string;
  label: string;
  /** "Copied" in the toast, and the dialog's alert cleared. */
  onCopied(): void;
  /** The dialog's alert line; NO_CLIPBOARD when the clipboard refused. */
  report(message: string): void;
}

/** A button that puts a code on the clipboard and says how it went. */
export function CopyButton({ text, label, onCopied, report }: Props) {
  const copy = async () => {
    try {
      await navigator.clipboard.writeText(text);
      report("");
      onCopied();
    } catch {
      report(NO_CLIPBOARD);
    }
  };
  return (
    <button type="button" className="button" onClick={() => void copy()}>
      <Copy size={15} aria-hidden="true" />
      {label}
    </button>
  );
}
