import { ArrowRightLeft } from "lucide-react";
import { useEffect, useId, useRef, useState, type KeyboardEvent } from "react";
import { STATUSES } from "../../core/records";
import { StatusChip } from "../chips";
import type { Task } from "../shell";
import { useCardActions } from "./actions";

/**
 * The keyboard's way to change a card's status, which the mouse does by dragging:
 * a menu of the other statuses that sends the same move as a drop.
 */
export function MoveMenu({ task, disabled }: { task: Task; disabled: boolean }) {
  const actions = useCardActions();
  const [open, setOpen] = useState(false);
  const trigger = useRef<HTMLButtonElement>(null);
  const menu = useRef<HTMLDivElement>(null);
  const menuId = useId();
  const targets = STATUSES.filter((status) => status !== task.status);

  useEffect(() => {
    if (!open) return;
    menu.current?.querySelector<HTMLButtonElement>("[role=menuitem]")?.focus();
    const closeOutside = (event: PointerEvent) => {
      if (!menu.current?.parentElement?.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener("pointerdown", closeOutside);
    return () => document.removeEventListener("pointerdown", closeOutside);
  }, [open]);

  const close = () => {
    setOpen(false);
    trigger.current?.focus();
  };

  const onMenuKey = (event: KeyboardEvent) => {
    const items = [...(menu.current?.querySelectorAll<HTMLButtonElement>("[role=menuitem]") ?? [])];
    const at = items.indexOf(document.activeElement as HTMLButtonElement);
    const step = { ArrowDown: 1, ArrowUp: -1 }[event.key];
    // The window's own shortcuts (Escape closes dialogs, "n" opens a new task) stay out of the menu.
    event.stopPropagation();
    if (step !== undefined) {
      event.preventDefault();
      items[(at + step + items.length) % items.length]?.focus();
    } else if (event.key === "Home" || event.key === "End") {
      event.preventDefault();
      items[event.key === "Home" ? 0 : items.length - 1]?.focus();
    } else if (event.key === "Escape") {
      event.preventDefault();
      close();
    } else if (event.key === "Tab") {
      setOpen(false);
    }
  };

  return (
    <div className="move">
      <button
        ref={trigger}
        type="button"
        className="move-button"
        aria-label="Move to…"
        // The tooltip would cover the open menu.
        title={open ? undefined : "Move to…"}
        aria-haspopup="menu"
        aria-expanded={open}
        aria-controls={open ? menuId : undefined}
        onClick={() => setOpen((was) => !was)}
        onKeyDown={(event) => {
          if (event.key === "ArrowDown" && !open) {
            event.preventDefault();
            setOpen(true);
          }
        }}
      >
        <ArrowRightLeft size={14} aria-hidden />
      </button>
      {open && (
        <div ref={menu} id={menuId} className="move-menu" role="menu" aria-label="Move to" onKeyDown={onMenuKey}>
          {targets.map((status) => (
            <button
              key={status}
              type="button"
              role="menuitem"
              className="move-item"
              // Still focusable while a save runs, so the menu keeps working from the keyboard.
              aria-disabled={disabled || undefined}
              onClick={() => {
                if (disabled) return;
                close();
                actions.move(task, status);
              }}
            >
              <StatusChip status={status} />
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
