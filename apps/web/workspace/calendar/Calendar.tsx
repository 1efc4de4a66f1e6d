import { useMemo } from "react";
import { today as todayOf, type Day, type Status } from "../../core/records";
import { shortDate } from "../dates";
import type { Task } from "../shell";
import { calendarCells, tasksByDue, WEEKDAYS, type CalendarCell } from "./grid";
import { monthTitle } from "./month";
import { MonthBar } from "./MonthBar";
import "./calendar.css";

export interface CalendarProps {
  /** The visible tasks, already filtered and sorted. */
  tasks: readonly Task[];
  shownMonth: Date;
  setShownMonth(date: Date): void;
  isViewer: boolean;
  newTask(status: Status, due: Day): void;
  openTask(task: Task, clickCount: number): void;
}

/** The visible tasks on a Monday-first month grid, by due date. */
export function Calendar({ tasks, shownMonth, setShownMonth, isViewer, newTask, openTask }: CalendarProps) {
  const today = todayOf();
  const cells = useMemo(() => calendarCells(shownMonth, today), [shownMonth, today]);
  const byDay = useMemo(() => tasksByDue(tasks), [tasks]);
  const weeks = [0, 1, 2, 3, 4, 5].map((week) => cells.slice(week * 7, week * 7 + 7));
  return (
    <div className="calendar">
      <MonthBar shown={shownMonth} onShow={setShownMonth} />
      <div className="calendar-scroll">
        <table className="calendar-grid" aria-label={monthTitle(shownMonth)}>
          <thead>
            <tr>
              {WEEKDAYS.map((name) => (
                <th key={name} scope="col">
                  {name}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {weeks.map((week) => (
              <tr key={week[0]!.day}>
                {week.map((cell) => (
                  <DayCell key={cell.day} cell={cell} tasks={byDay.get(cell.day)} canAdd={!isViewer} newTask={newTask} openTask={openTask} />
                ))}
              </tr>
            ))}
          </tbody>
        </table>
      </div>
    </div>
  );
}

interface DayCellProps {
  cell: CalendarCell;
  tasks: readonly Task[] | undefined;
  canAdd: boolean;
  newTask(status: Status, due: Day): void;
  openTask(task: Task, clickCount: number): void;
}

function DayCell({ cell, tasks, canAdd, newTask, openTask }: DayCellProps) {
  const classes = ["calendar-cell", cell.today ? "today" : "", cell.outside ? "outside" : ""].filter(Boolean).join(" ");
  return (
    <td className={classes} aria-current={cell.today ? "date" : undefined} data-day={cell.day}>
      <button type="button" className="calendar-day" title={canAdd ? `New task due ${shortDate(cell.day)}` : undefined} disabled={!canAdd} onClick={() => newTask("To Do", cell.day)}>
        {cell.date}
      </button>
      {tasks?.map((task) => (
        <button key={task.id} type="button" className="calendar-task" data-task-id={task.id} title={task.title} onClick={(event) => openTask(task, event.detail)}>
          {task.title}
        </button>
      ))}
    </td>
  );
}
