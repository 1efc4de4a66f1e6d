import { useState, type KeyboardEvent } from "react";
import { X } from "lucide-react";
import { acceptLinkAddress } from "./links";

type Props = {
  disabled: boolean;
  onApply: (address: string) => void;
  onClose: () => void;
};

/** The address field under the toolbar; it starts empty and takes the focus. */
export function LinkBar({ disabled, onApply, onClose }: Props) {
  const [text, setText] = useState("");
  const [refused, setRefused] = useState(false);

  const apply = () => {
    const address = acceptLinkAddress(text);
    if (address === null) setRefused(true);
    else onApply(address);
  };

  // Neither key may reach the form (Enter would submit it) or the dialog (Escape would close it).
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== "Enter" && event.key !== "Escape") return;
    event.preventDefault();
    event.stopPropagation();
    if (event.key === "Enter") apply();
    else onClose();
  };

  return (
    <div className="description-editor__linkbar">
      <input
        type="text"
        inputMode="url"
        aria-label="Link URL"
        placeholder="https://…"
        autoFocus
        value={text}
        disabled={disabled}
        aria-invalid={refused || undefined}
        onChange={(event) => {
          setText(event.target.value);
          setRefused(false);
        }}
        onKeyDown={onKeyDown}
      />
      <button type="button" className="description-editor__apply" disabled={disabled} onClick={apply}>
        Apply
      </button>
      <button
        type="button"
        className="description-editor__button"
        title="Cancel link"
        aria-label="Cancel link"
        disabled={disabled}
        onClick={onClose}
      >
        <X size={16} aria-hidden />
      </button>
      {refused && <p role="alert">Enter an http:// or https:// URL.</p>}
    </div>
  );
}
