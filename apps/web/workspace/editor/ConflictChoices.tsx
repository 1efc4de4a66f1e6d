import { useId } from "react";
import type { Snapshot, Task } from "../../core/records";
import { FIELD_LABELS, chooseSide, fieldText, sideOf } from "./conflicts";
import type { ConflictEdit } from "../tasks/editSession";

interface Props {
  conflict: ConflictEdit;
  working: Task;
  snapshot: Pick<Snapshot, "members" | "projects">;
  onChange(update: (task: Task) => Task): void;
}

/** Each field that someone else changed too, with both values to choose from; the person's is chosen at first. */
export function ConflictChoices({ conflict, working, snapshot, onChange }: Props) {
  const name = useId();
  return (
    <section className="editor-conflicts" aria-label="Conflicting changes">
      {conflict.conflicts.map(({ field }) => {
        const side = sideOf(working, conflict, field);
        return (
          <fieldset key={field} className="editor-conflict">
            <legend>
              <strong>{FIELD_LABELS[field]}</strong> · Changed by {conflict.by} while you were offline
            </legend>
            {(["mine", "theirs"] as const).map((choice) => (
              <label key={choice} className="editor-conflict-side">
                <input
                  type="radio"
                  name={`${name}-${field}`}
                  checked={side === choice}
                  onChange={() => onChange((task) => chooseSide(task, conflict, field, choice))}
                />
                <span className="editor-conflict-whose">{choice === "mine" ? "Yours" : conflict.by}</span>
                <span className="editor-conflict-value">{fieldText(choice === "mine" ? conflict.mine : conflict.theirs, field, snapshot)}</span>
              </label>
            ))}
          </fieldset>
        );
      })}
    </section>
  );
}
