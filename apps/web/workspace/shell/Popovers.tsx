import { Check } from "lucide-react";
import { useId } from "react";
import { PRIORITIES } from "../../core/records";
import { SORTS } from "../tasks/visibleTasks";
import { useScope, useShellActions, useWorkspace } from "./context";
import "./Popovers.css";

export function FilterPopover() {
  const { data } = useWorkspace();
  const { priority, assignee } = useScope();
  const { setPriority, setAssignee, clearFilters } = useShellActions();
  const id = useId();
  return (
    <div className="popover" role="dialog" aria-label="Filter">
      <label className="field" htmlFor={`${id}-priority`}>
        Priority
      </label>
      <select id={`${id}-priority`} value={priority} onChange={(event) => setPriority(event.target.value)}>
        <option value="">Any priority</option>
        {PRIORITIES.map((p) => (
          <option key={p} value={p}>
            {p}
          </option>
        ))}
      </select>
      <label className="field" htmlFor={`${id}-assignee`}>
        Assigned to
      </label>
      <select id={`${id}-assignee`} value={assignee} onChange={(event) => setAssignee(event.target.value)}>
        <option value="">Anyone</option>
        <option value="null">Unassigned</option>
        {data.members.map((member) => (
          <option key={member.id} value={String(member.id)}>
            {member.name}
          </option>
        ))}
      </select>
      <button type="button" className="button subtle full" onClick={clearFilters}>
        Clear filters
      </button>
    </div>
  );
}

export function SortPopover() {
  const { sort } = useScope();
  const { setSort, closePopover } = useShellActions();
  return (
    <div className="popover menu" role="menu" aria-label="Sort">
      {SORTS.map((name) => (
        <button
          key={name}
          type="button"
          role="menuitemradio"
          aria-checked={sort === name}
          className="menu-item"
          onClick={() => {
            setSort(name);
            closePopover();
          }}
        >
          <span>{name}</span>
          {sort === name && <Check size={15} aria-hidden="true" />}
        </button>
      ))}
    </div>
  );
}
