import { AvatarChip } from "../../admin/avatars";
import type { FeedEntry, Member } from "../shell/types";
import { memberById } from "./details";

/** The feed entries of one task: author chip, author name and the body with its line breaks. */
export function ActivityList({ entries, members }: { entries: readonly FeedEntry[]; members: readonly Member[] }) {
  return (
    <ul className="activity-list">
      {entries.map((entry) => {
        const author = memberById(members, entry.author);
        return (
          <li key={entry.id} className="activity-entry">
            <AvatarChip person={author ?? null} size="card" />
            <div>
              <strong>{author?.name ?? ""}</strong>
              <p className="activity-body">{entry.body}</p>
            </div>
          </li>
        );
      })}
    </ul>
  );
}
