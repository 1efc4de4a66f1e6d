import { RotateCcw } from "lucide-react";

interface Props {
  onRestore(): void;
  onDiscard(): void;
}

/** Offers back the unsaved work found for the task the editor opened on. */
export function RestorePrompt({ onRestore, onDiscard }: Props) {
  return (
    <section className="editor-offer" role="region" aria-label="Unsaved changes">
      <RotateCcw size={16} aria-hidden="true" />
      <p>Restore unsaved changes?</p>
      <button type="button" className="button small primary" onClick={onRestore}>
        Restore
      </button>
      <button type="button" className="button small" onClick={onDiscard}>
        Discard
      </button>
    </section>
  );
}
