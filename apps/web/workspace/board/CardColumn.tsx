import type { ReactNode, Ref } from "react";
import type { Task } from "../shell";
import type { Range, Stack } from "./stack";

export interface CardColumnProps {
  tasks: readonly Task[];
  stack: Stack;
  /** The cards mounted; the others are stood in for by the column's padding. */
  range: Range;
  className: string;
  columnRef?: Ref<HTMLDivElement>;
  role?: "list";
  label?: string;
  itemRole?: "listitem";
  itemClassName?: string;
  renderCard(task: Task, index: number): ReactNode;
}

/** A column of cards of which only `range` is mounted, as tall as all of them. */
export function CardColumn({ tasks, stack, range, className, columnRef, role, label, itemRole, itemClassName, renderCard }: CardColumnProps) {
  const { start, end } = range;
  const gap = stack.gap;
  const count = tasks.length;
  return (
    <div
      ref={columnRef}
      className={className}
      role={role}
      aria-label={label}
      style={{ paddingTop: stack.tops[start], paddingBottom: stack.tops[count]! - stack.tops[end]! }}
    >
      {tasks.slice(start, end).map((task, i) => (
        <div
          key={task.id}
          data-task={task.id}
          // The height the column counted for the card, which the styles must give it.
          data-height={stack.tops[start + i + 1]! - stack.tops[start + i]! - gap}
          role={itemRole}
          // Screen readers still hear the whole length and each card's place in it.
          aria-setsize={itemRole ? count : undefined}
          aria-posinset={itemRole ? start + i + 1 : undefined}
          className={itemClassName}
        >
          {renderCard(task, start + i)}
        </div>
      ))}
    </div>
  );
}
