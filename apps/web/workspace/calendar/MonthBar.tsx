import { ChevronLeft, ChevronRight } from "lucide-react";
import { firstOfMonth, monthTitle } from "./month";

export interface MonthBarProps {
  shown: Date;
  onShow(date: Date): void;
}

/** Previous month, the month's name, next month and Today; shared by the Calendar and the Timeline. */
export function MonthBar({ shown, onShow }: MonthBarProps) {
  return (
    <div className="month-bar">
      <button type="button" className="month-step" aria-label="Previous month" title="Previous month" onClick={() => onShow(firstOfMonth(shown, -1))}>
        <ChevronLeft size={17} aria-hidden />
      </button>
      <h2 className="month-title" aria-live="polite">
        {monthTitle(shown)}
      </h2>
      <button type="button" className="month-step" aria-label="Next month" title="Next month" onClick={() => onShow(firstOfMonth(shown, 1))}>
        <ChevronRight size={17} aria-hidden />
      </button>
      <button type="button" className="month-today" onClick={() => onShow(new Date())}>
        Today
      </button>
    </div>
  );
}
