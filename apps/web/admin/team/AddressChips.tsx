import { X } from "lucide-react";
import { useRef, type ClipboardEvent, type KeyboardEvent } from "react";
import { isValidAddress } from "./addresses";
import { chipStep, type ChipBox, type ChipEvent } from "./chips";

interface Props {
  box: ChipBox;
  onChange(box: ChipBox): void;
  disabled: boolean;
  inputId: string;
  hintId: string;
}

/** The pending addresses as chips, followed by the text being typed. */
export function AddressChips({ box, onChange, disabled, inputId, hintId }: Props) {
  const input = useRef<HTMLInputElement>(null);
  const apply = (event: ChipEvent): boolean => {
    const step = chipStep(box, event);
    if (step.box !== box) onChange(step.box);
    return step.handled;
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    // Enter that confirms an input method's composition belongs to the composition.
    if (event.nativeEvent.isComposing) return;
    const kind = event.key === "Enter" ? "enter" : event.key === "Backspace" ? "backspace" : null;
    if (kind && apply({ kind })) event.preventDefault();
  };
  const onPaste = (event: ClipboardEvent<HTMLInputElement>) => {
    if (apply({ kind: "paste", text: event.clipboardData.getData("text") })) event.preventDefault();
  };

  return (
    <div
      className="chip-box"
      onMouseDown={(event) => {
        // A press on the box's padding lands in the input, as on a text field.
        if (event.target === event.currentTarget) {
          event.preventDefault();
          input.current?.focus();
        }
      }}
    >
      {box.chips.map((address) => {
        const valid = isValidAddress(address);
        return (
          <button
            key={address}
            type="button"
            className={valid ? "address-chip" : "address-chip invalid"}
            aria-label={`Remove ${address}`}
            title={valid ? undefined : "Not a valid email address"}
            disabled={disabled}
            onClick={() => apply({ kind: "remove", address })}
          >
            <span>{address}</span>
            <X size={13} aria-hidden="true" />
          </button>
        );
      })}
      <input
        ref={input}
        id={inputId}
        type="text"
        inputMode="email"
        autoCapitalize="off"
        autoComplete="off"
        autoCorrect="off"
        spellCheck={false}
        placeholder="name@example.com"
        aria-describedby={hintId}
        value={box.input}
        disabled={disabled}
        onChange={(event) => apply({ kind: "type", value: event.target.value })}
        onKeyDown={onKeyDown}
        onPaste={onPaste}
        onBlur={() => apply({ kind: "blur" })}
      />
    </div>
  );
}
