import { Send } from "lucide-react";
import { useState } from "react";
import type { FeedEntry, Snapshot } from "../../core/records";
import { AvatarChip } from "../../shared/avatars";
import { exactTime, relativeTime } from "../dates";
import { useNow } from "../dates/useNow";
import "./editor.css";

type People = Pick<Snapshot, "members" | "feed">;

type Props = {
  snapshot: People;
  task: number;
  inFlight: boolean;
  /** Sends the comment and empties the field once it went through; absent where no one may comment. */
  onComment?: (body: string, sent: () => void) => void;
  /** The section's frame in the screen that shows it. */
  className?: string;
};

/** The comment form and the task's feed entries, in feed order. */
export function Activity({ snapshot, task, inFlight, onComment, className = "task-section" }: Props) {
  const entries = snapshot.feed.filter((entry) => entry.task === task);
  const now = useNow();
  if (!onComment && entries.length === 0) return null;
  return (
    <section className={className} aria-label="Activity">
      <h3 className="section-title">Activity</h3>
      {onComment && <CommentForm inFlight={inFlight} onComment={onComment} />}
      {entries.length > 0 && (
        <ol className="feed-entries">
          {entries.map((entry) => (
            <FeedRow key={entry.id} snapshot={snapshot} entry={entry} now={now} />
          ))}
        </ol>
      )}
    </section>
  );
}

function CommentForm({ inFlight, onComment }: { inFlight: boolean; onComment: NonNullable<Props["onComment"]> }) {
  const [body, setBody] = useState("");
  return (
    <form
      className="comment-form"
      onSubmit={(e) => {
        e.preventDefault();
        if (!inFlight) onComment(body, () => setBody(""));
      }}
    >
      <input name="body" required aria-label="Comment" placeholder="Write a comment…" value={body} onChange={(e) => setBody(e.target.value)} />
      <button type="submit" className="icon-button" aria-label="Send comment" title="Send comment" disabled={inFlight}>
        <Send size={16} aria-hidden="true" />
      </button>
    </form>
  );
}

function FeedRow({ snapshot, entry, now }: { snapshot: People; entry: FeedEntry; now: Date }) {
  const author = snapshot.members.find((m) => m.id === entry.author);
  return (
    <li className="feed-entry">
      <AvatarChip person={author} />
      <div className="feed-text">
        <div className="feed-head">
          <strong>{author?.name ?? ""}</strong>
          {entry.id < 0 ? (
            <span className="waiting-mark">Waiting to be sent</span>
          ) : (
            <time className="feed-time" dateTime={entry.created_at} title={exactTime(entry.created_at)}>
              {relativeTime(entry.created_at, now)}
            </time>
          )}
        </div>
        <p className="feed-body">{entry.body}</p>
      </div>
    </li>
  );
}
