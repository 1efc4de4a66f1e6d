import { Circle, CircleCheck, Clock } from "lucide-react";
import { statusTone } from "../../core/records";
import "./chips.css";

function StatusIcon({ status }: { status: string }) {
  const props = { size: 15, strokeWidth: 2.2, color: statusTone(status), "aria-hidden": true } as const;
  if (status === "Done") return <CircleCheck {...props} data-icon="done" />;
  if (status === "In Progress" || status === "In Review") return <Clock {...props} data-icon="clock" />;
  return <Circle {...props} data-icon="open" />;
}

/** The status icon in the status tone, then the status name in bold. */
export function StatusChip({ status }: { status: string }) {
  return (
    <span className="status-chip">
      <StatusIcon status={status} />
      <span className="status-chip-name">{status}</span>
    </span>
  );
}
