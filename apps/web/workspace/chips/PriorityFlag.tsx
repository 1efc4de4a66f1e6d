import { Flag } from "lucide-react";
import { priorityTone } from "../../core/records";

/** The priority as a flag in its colour; the title names it. */
export function PriorityFlag({ priority, className }: { priority: string; className: string }) {
  const tone = priorityTone(priority);
  return (
    <span className={className} title={`${priority} priority`}>
      <Flag size={14} strokeWidth={2} color={tone} fill={tone} aria-hidden="true" />
    </span>
  );
}
