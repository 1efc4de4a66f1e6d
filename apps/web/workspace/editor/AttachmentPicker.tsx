import { CloudUpload, Paperclip, X } from "lucide-react";
import { useRef, useState, type DragEvent } from "react";
import { chooseFiles, formatSize, limitMegabytes } from "./files";

type Props = {
  limitBytes: number;
  pending: readonly File[];
  enabled: boolean;
  uploading: boolean;
  onPendingChange(update: (files: readonly File[]) => File[]): void;
  setError(message: string): void;
};

function carriesFiles(event: DragEvent): boolean {
  return [...(event.dataTransfer?.types ?? [])].includes("Files");
}

/** Chooses the files that go up once the task is saved. */
export function AttachmentPicker({ limitBytes, pending, enabled, uploading, onPendingChange, setError }: Props) {
  const chooser = useRef<HTMLInputElement>(null);
  // Entering an inner element fires its enter before the zone's leave, so
  // a counter rather than a flag keeps the highlight from flickering.
  const depth = useRef(0);
  const [over, setOver] = useState(false);

  const choose = (chosen: readonly File[]) => {
    const choice = chooseFiles(pending, chosen, limitBytes);
    if (choice.kind === "refused") setError(choice.message);
    if (choice.kind === "added") {
      setError("");
      onPendingChange((files) => [...files, ...chosen]);
    }
  };

  const drag = {
    onDragEnter(event: DragEvent) {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      if (!enabled) return;
      depth.current += 1;
      setOver(true);
    },
    onDragOver(event: DragEvent) {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      event.dataTransfer.dropEffect = enabled ? "copy" : "none";
    },
    onDragLeave(event: DragEvent) {
      if (!carriesFiles(event)) return;
      depth.current = Math.max(0, depth.current - 1);
      if (depth.current === 0) setOver(false);
    },
    onDrop(event: DragEvent) {
      const files = [...(event.dataTransfer?.files ?? [])];
      if (!carriesFiles(event) && files.length === 0) return;
      // The zone takes the drop whole, so the page never opens the file itself.
      event.preventDefault();
      event.stopPropagation();
      depth.current = 0;
      setOver(false);
      if (enabled) choose(files);
    },
  };

  const limit = limitMegabytes(limitBytes);
  return (
    <section className="attach" role="region" aria-label="Attach files" aria-busy={uploading}>
      <div className={over && enabled ? "drop-zone over" : "drop-zone"} {...drag}>
        <CloudUpload size={26} aria-hidden="true" />
        <strong>{over && enabled ? "Drop files here" : "Drag and drop files here"}</strong>
        <span className="drop-hint">Up to {limit} MB per file</span>
        <button type="button" className="button small" onClick={() => chooser.current?.click()}>
          Browse files
        </button>
        <input
          ref={chooser}
          type="file"
          multiple
          hidden
          aria-label="Choose attachments"
          onChange={(e) => {
            const files = [...(e.currentTarget.files ?? [])];
            // Emptied so that choosing the same file again still reports a change.
            e.currentTarget.value = "";
            choose(files);
          }}
        />
      </div>
      {pending.length > 0 && (
        <>
          <ul className="file-rows" aria-label="Selected files">
            {pending.map((file, index) => (
              <li key={index}>
                <Paperclip size={15} aria-hidden="true" />
                <span className="file-name">{file.name}</span>
                <span className="file-size">{formatSize(file.size)}</span>
                <button
                  type="button"
                  className="icon-button small"
                  aria-label={`Remove selected file ${file.name}`}
                  title={`Remove selected file ${file.name}`}
                  onClick={() => onPendingChange((files) => files.filter((_, i) => i !== index))}
                >
                  <X size={15} aria-hidden="true" />
                </button>
              </li>
            ))}
          </ul>
          <p className="file-status" role="status">
            {uploading ? "Uploading files…" : "Selected files upload when you save the task."}
          </p>
        </>
      )}
    </section>
  );
}
