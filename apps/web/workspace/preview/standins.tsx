// Stand-ins for the board's chips and short date until that work is merged; same props.
import { Circle, CircleCheck, Clock } from "lucide-react";
import "./standins.css";
import { dayAtNoon, statusTone, tagStyleIndex } from "../../core/records";

const MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"];

export function shortDate(day: string): string {
  const noon = dayAtNoon(day);
  return `${MONTHS[noon.getMonth()]} ${noon.getDate()}`;
}

export function StatusChip({ status }: { status: string }) {
  const props = { size: 15, strokeWidth: 2.2, color: statusTone(status), "aria-hidden": true } as const;
  const icon =
    status === "Done" ? <CircleCheck {...props} /> : status === "In Progress" || status === "In Review" ? <Clock {...props} /> : <Circle {...props} />;
  return (
    <span className="status-chip">
      {icon}
      <span className="status-chip-name">{status}</span>
    </span>
  );
}

export function TagChip({ tag }: { tag: string }) {
  return <span className={`chip tag-chip tag-${tagStyleIndex(tag)}`}>{tag}</span>;
}
