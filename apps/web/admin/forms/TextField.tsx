import { useId, type InputHTMLAttributes, type Ref } from "react";
import "./forms.css";

interface Props extends InputHTMLAttributes<HTMLInputElement> {
  label: string;
  /** Shown under the field and announced with it; marks the field invalid. */
  hint?: string | null;
  ref?: Ref<HTMLInputElement>;
}

/** A labelled text field of the administration dialogs. */
export function TextField({ label, hint, ref, ...input }: Props) {
  const fieldId = useId();
  const hintId = useId();
  return (
    <div className="admin-field">
      <label className="admin-label" htmlFor={fieldId}>
        {label}
      </label>
      <input
        ref={ref}
        id={fieldId}
        type="text"
        {...input}
        aria-invalid={hint ? true : undefined}
        aria-describedby={hint ? hintId : undefined}
      />
      {hint && (
        <span id={hintId} className="field-hint">
          {hint}
        </span>
      )}
    </div>
  );
}
