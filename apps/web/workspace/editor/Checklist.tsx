import { Plus, X } from "lucide-react";
import { useEffect, useRef } from "react";
import type { CheckItem } from "../../core/records";

type Props = {
  checks: readonly CheckItem[];
  onChange(update: (checks: readonly CheckItem[]) => CheckItem[]): void;
};

/** The task's checklist; every item needs text before the task can be saved. */
export function Checklist({ checks, onChange }: Props) {
  const list = useRef<HTMLOListElement>(null);
  const added = useRef(false);

  // A new item takes the focus so that the user can type its text at once.
  useEffect(() => {
    if (!added.current) return;
    added.current = false;
    list.current?.querySelector<HTMLInputElement>("li:last-child input[type=text]")?.focus();
  }, [checks.length]);

  const change = (index: number, item: Partial<CheckItem>) =>
    onChange((all) => all.map((check, i) => (i === index ? { ...check, ...item } : check)));

  return (
    <section className="checklist" aria-label="Checklist">
      <div className="checklist-head">
        <span className="section-title">Checklist</span>
        <button
          type="button"
          className="link-button"
          onClick={() => {
            added.current = true;
            onChange((all) => [...all, { text: "", done: false }]);
          }}
        >
          <Plus size={15} aria-hidden="true" />
          Add item
        </button>
      </div>
      {checks.length > 0 && (
        <ol ref={list} className="check-items">
          {checks.map((check, index) => (
            <li key={index} className={check.done ? "done" : undefined}>
              <input
                type="checkbox"
                aria-label={`Complete item ${index + 1}`}
                checked={check.done}
                onChange={(e) => change(index, { done: e.target.checked })}
              />
              <input
                type="text"
                required
                aria-label={`Item ${index + 1}`}
                value={check.text}
                onChange={(e) => change(index, { text: e.target.value })}
              />
              <button
                type="button"
                className="icon-button small"
                aria-label="Remove item"
                title="Remove item"
                onClick={() => onChange((all) => all.filter((_, i) => i !== index))}
              >
                <X size={15} aria-hidden="true" />
              </button>
            </li>
          ))}
        </ol>
      )}
    </section>
  );
}
