import { PRIORITIES, STATUSES, editTask, type Priority, type Snapshot, type Status, type Task } from "../../core/records";
import { useId } from "react";
import { AssigneeField } from "./AssigneeField";

type Props = {
  snapshot: Snapshot;
  task: Task;
  onChange(update: (task: Task) => Task): void;
};

/** Status, priority, assignees, dates and label, in two columns. */
export function TaskFields({ snapshot, task, onChange }: Props) {
  const edit = (changes: Partial<Task>) => onChange((t) => editTask(t, changes));
  return (
    <div className="task-grid">
      <label className="field">
        <span>Status</span>
        <select value={task.status} onChange={(e) => edit({ status: e.target.value as Status })}>
          {withCurrent(STATUSES, task.status).map((status) => (
            <option key={status}>{status}</option>
          ))}
        </select>
      </label>
      <label className="field">
        <span>Priority</span>
        <select value={task.priority} onChange={(e) => edit({ priority: e.target.value as Priority })}>
          {withCurrent(PRIORITIES, task.priority).map((priority) => (
            <option key={priority}>{priority}</option>
          ))}
        </select>
      </label>
      <AssigneeField snapshot={snapshot} task={task} onChange={onChange} />
      <DateField label="Start date" value={task.start_date} max={task.due} onChange={(start_date) => edit({ start_date })} />
      <DateField label="Due date" value={task.due} min={task.start_date} onChange={(due) => edit({ due })} />
      <label className="field wide">
        <span>Label</span>
        <input type="text" value={task.tag} maxLength={28} placeholder="Design, QA…" onChange={(e) => edit({ tag: e.target.value })} />
      </label>
    </div>
  );
}

// A value the server sent that the client does not know stays selectable, so that
// opening and saving a task never changes it behind the user's back.
function withCurrent(values: readonly string[], current: string): readonly string[] {
  return values.includes(current) ? values : [current, ...values];
}

type DateProps = {
  label: string;
  value: string | null | undefined;
  min?: string | null;
  max?: string | null;
  onChange(value: string | null): void;
};

// An empty date field would show a date of the engine's choosing (WebKit shows
// today's, greyed); it reads "No date" instead until it takes the focus.
function DateField({ label, value, min, max, onChange }: DateProps) {
  const empty = !value;
  const id = useId();
  return (
    <div className="field">
      <label htmlFor={id}>{label}</label>
      <span className="date-box">
        <input
          id={id}
          type="date"
          className={empty ? "date-empty" : undefined}
          value={value ?? ""}
          min={min ?? undefined}
          max={max ?? undefined}
          onChange={(e) => onChange(e.target.value || null)}
        />
        {empty && (
          <span className="date-hint" aria-hidden="true">
            No date
          </span>
        )}
      </span>
    </div>
  );
}
