import type { ReactNode } from "react";
import { Link, Redo2, RemoveFormatting, Undo2, Unlink } from "lucide-react";
import { TOGGLES, type FormatTag } from "./formats";

type Props = {
  formats: ReadonlySet<FormatTag>;
  disabled: boolean;
  onToggle: (toggle: (typeof TOGGLES)[number]) => void;
  onInsertLink: () => void;
  onRemoveLink: () => void;
  onClearFormatting: () => void;
  onUndo: () => void;
  onRedo: () => void;
};

type ButtonProps = {
  label: string;
  disabled: boolean;
  pressed?: boolean;
  onClick: () => void;
  children: ReactNode;
};

function ToolButton({ label, disabled, pressed, onClick, children }: ButtonProps) {
  return (
    <button
      type="button"
      className="description-editor__button"
      title={label}
      aria-label={label}
      aria-pressed={pressed}
      disabled={disabled}
      onClick={onClick}
    >
      {children}
    </button>
  );
}

/** The row of formatting buttons above the editing area. */
export function FormattingToolbar(props: Props) {
  const { formats, disabled } = props;
  return (
    <div
      role="group"
      aria-label="Description formatting"
      className="description-editor__toolbar"
      // A press must not take the focus or the selection out of the editing area.
      onMouseDown={(event) => event.preventDefault()}
    >
      {TOGGLES.map((toggle) => (
        <ToolButton
          key={toggle.tag}
          label={toggle.label}
          disabled={disabled}
          pressed={formats.has(toggle.tag)}
          onClick={() => props.onToggle(toggle)}
        >
          <toggle.Icon size={16} aria-hidden />
        </ToolButton>
      ))}
      <ToolButton label="Insert link" disabled={disabled} onClick={props.onInsertLink}>
        <Link size={16} aria-hidden />
      </ToolButton>
      {formats.has("A") && (
        <ToolButton label="Remove link" disabled={disabled} onClick={props.onRemoveLink}>
          <Unlink size={16} aria-hidden />
        </ToolButton>
      )}
      <ToolButton label="Clear formatting" disabled={disabled} onClick={props.onClearFormatting}>
        <RemoveFormatting size={16} aria-hidden />
      </ToolButton>
      <ToolButton label="Undo" disabled={disabled} onClick={props.onUndo}>
        <Undo2 size={16} aria-hidden />
      </ToolButton>
      <ToolButton label="Redo" disabled={disabled} onClick={props.onRedo}>
        <Redo2 size={16} aria-hidden />
      </ToolButton>
    </div>
  );
}
