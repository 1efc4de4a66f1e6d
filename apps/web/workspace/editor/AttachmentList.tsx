import { Download, Paperclip, Trash } from "lucide-react";
import { attachmentsOf, type Attachment, type Task } from "../../core/records";
import { formatSize } from "./files";
import "./editor.css";

type Props = {
  task: Task;
  inFlight: boolean;
  onDownload(attachment: Attachment): void;
  /** Given in the editor only; `canRemove` picks the rows that get the button. */
  onRemove?: (attachment: Attachment) => void;
  canRemove?: (attachment: Attachment) => boolean;
  /** The section's frame in the screen that shows it. */
  className?: string;
};

/** The task's stored files, each with a download button and, where allowed, a remove button. */
export function AttachmentList({ task, inFlight, onDownload, onRemove, canRemove, className = "task-section" }: Props) {
  const attachments = attachmentsOf(task);
  if (attachments.length === 0) return null;
  return (
    <section className={className} aria-label="Attachments">
      <h3 className="section-title">Attachments</h3>
      <ul className="file-rows">
        {attachments.map((attachment) => (
          <li key={attachment.id}>
            <Paperclip size={15} aria-hidden="true" />
            <span className="file-name">{attachment.name}</span>
            {isSize(attachment.size) && <span className="file-size">{formatSize(attachment.size)}</span>}
            {/* A file still kept on this computer has nothing on the server to download or remove yet. */}
            {attachment.id < 0 ? (
              <span className="waiting-mark">Waiting to be sent</span>
            ) : (
              <>
                <button
                  type="button"
                  className="icon-button small"
                  aria-label={`Download ${attachment.name}`}
                  title={`Download ${attachment.name}`}
                  disabled={inFlight}
                  onClick={() => onDownload(attachment)}
                >
                  <Download size={15} aria-hidden="true" />
                </button>
                {onRemove && canRemove?.(attachment) && (
                  <button
                    type="button"
                    className="icon-button small danger"
                    aria-label={`Remove ${attachment.name}`}
                    title={`Remove ${attachment.name}`}
                    disabled={inFlight}
                    onClick={() => onRemove(attachment)}
                  >
                    <Trash size={15} aria-hidden="true" />
                  </button>
                )}
              </>
            )}
          </li>
        ))}
      </ul>
    </section>
  );
}

const isSize = (size: unknown): size is number => typeof size === "number" && Number.isFinite(size) && size >= 0;
