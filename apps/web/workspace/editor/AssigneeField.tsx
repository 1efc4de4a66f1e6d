import { ChevronDown, ChevronUp } from "lucide-react";
import { useState } from "react";
import { assigneesOf, isAssignable, withAssignees, type Snapshot, type Task } from "../../core/records";

type Props = {
  snapshot: Snapshot;
  task: Task;
  onChange(update: (task: Task) => Task): void;
};

/** Several assignees as a checkbox list where the workspace allows it, else one from a list. */
export function AssigneeField({ snapshot, task, onChange }: Props) {
  const members = snapshot.members.filter((m) => isAssignable(m, task.project));
  const chosen = assigneesOf(task);
  const assign = (ids: readonly number[]) => onChange((t) => withAssignees(t, ids));

  if (task.project !== null && snapshot.multipleAssignees) {
    return <AssigneeChecklist snapshot={snapshot} members={members} chosen={chosen} onAssign={assign} />;
  }
  return (
    <label className="field wide">
      <span>Assignee</span>
      <select
        value={chosen[0] === undefined ? "" : String(chosen[0])}
        disabled={task.project === null}
        onChange={(e) => assign(e.target.value === "" ? [] : [Number(e.target.value)])}
      >
        <option value="">Unassigned</option>
        {members.map((member) => (
          <option key={member.id} value={member.id}>
            {member.name}
          </option>
        ))}
      </select>
    </label>
  );
}

type ChecklistProps = {
  snapshot: Snapshot;
  members: Snapshot["members"];
  chosen: readonly number[];
  onAssign(ids: readonly number[]): void;
};

function AssigneeChecklist({ snapshot, members, chosen, onAssign }: ChecklistProps) {
  const [open, setOpen] = useState(false);
  const names = chosen.flatMap((id) => snapshot.members.find((m) => m.id === id)?.name ?? []);
  const Chevron = open ? ChevronUp : ChevronDown;
  return (
    <details className="field wide assignee-list" open={open} onToggle={(e) => setOpen(e.currentTarget.open)}>
      <summary>
        <span className="assignee-word">Assignees</span>
        <span className="assignee-names">{names.length ? names.join(", ") : "Unassigned"}</span>
        <Chevron size={16} aria-hidden="true" />
      </summary>
      <div className="assignee-options">
        {members.map((member) => {
          const ticked = chosen.includes(member.id);
          return (
            <label key={member.id} className="check-row">
              <input
                type="checkbox"
                checked={ticked}
                onChange={() => onAssign(ticked ? chosen.filter((id) => id !== member.id) : [...chosen, member.id])}
              />
              <span>{member.name}</span>
            </label>
          );
        })}
      </div>
    </details>
  );
}
