import { Download, Paperclip } from "lucide-react";
import type { ReactNode } from "react";

export interface AttachmentRow {
  id: number;
  name: string;
}

/** One row per attachment with its download button; `extra` adds per-row controls where allowed. */
export function AttachmentList({
  attachments,
  disabled,
  onDownload,
  extra,
}: {
  attachments: readonly AttachmentRow[];
  disabled: boolean;
  onDownload(attachment: AttachmentRow): void;
  extra?: (attachment: AttachmentRow) => ReactNode;
}) {
  return (
    <ul className="attachment-list">
      {attachments.map((attachment) => (
        <li key={attachment.id} className="attachment-row">
          <Paperclip size={15} aria-hidden="true" />
          <span className="attachment-name">{attachment.name}</span>
          <button
            type="button"
            className="icon-button"
            aria-label={`Download ${attachment.name}`}
            title={`Download ${attachment.name}`}
            disabled={disabled}
            onClick={() => onDownload(attachment)}
          >
            <Download size={16} aria-hidden="true" />
          </button>
          {extra?.(attachment)}
        </li>
      ))}
    </ul>
  );
}
