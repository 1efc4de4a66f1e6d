import { CloudUpload } from "lucide-react";
import type { OutboxEntry } from "../../core/offline";
import { isStopped } from "../../core/outbox";
import type { Snapshot } from "../../core/records";
import { describeChange, stateLine } from "./describe";
import "./outbox.css";

export interface WaitingListProps {
  entries: readonly OutboxEntry[];
  shown: Pick<Snapshot, "tasks">;
  sending: boolean;
  offline: boolean;
  sendNow(): void;
  discard(entry: OutboxEntry): void;
  edit(entry: OutboxEntry): void;
}

/** The changes kept on this computer, oldest first, with what stopped any of them. */
export function WaitingList({ entries, shown, sending, offline, sendNow, discard, edit }: WaitingListProps) {
  return (
    <div className="waiting">
      <p className="waiting-intro">
        {entries.length === 0
          ? "Every change has reached the server."
          : "These changes are saved on this computer. Orbilo sends them, oldest first, as soon as the server can be reached."}
      </p>
      {entries.length > 0 && (
        <ol className="waiting-list" aria-label="Waiting changes">
          {entries.map((entry) => {
            const line = stateLine(entry);
            const stopped = isStopped(entry);
            return (
              <li key={entry.seq} className={stopped ? "waiting-entry stopped" : "waiting-entry"}>
                <CloudUpload size={16} aria-hidden="true" className="waiting-icon" />
                <div className="waiting-body">
                  <span className="waiting-what">{describeChange(entry, shown)}</span>
                  {line && <span className="waiting-state">{line}</span>}
                </div>
                {stopped && (
                  <span className="waiting-actions">
                    <button type="button" className="button small" onClick={() => edit(entry)}>
                      Edit
                    </button>
                    <button type="button" className="button small danger" onClick={() => discard(entry)}>
                      Discard
                    </button>
                  </span>
                )}
              </li>
            );
          })}
        </ol>
      )}
      <div className="waiting-footer">
        {offline && <span className="waiting-offline">The server cannot be reached right now.</span>}
        <button type="button" className="button primary" disabled={sending || entries.length === 0} onClick={sendNow}>
          {sending ? "Sending…" : "Send now"}
        </button>
      </div>
    </div>
  );
}
