import { useLayoutEffect, useMemo, useRef, type KeyboardEvent, type PointerEvent } from "react";
import { dayAtNoon, today as todayOf, type Day, type Status } from "../../core/records";
import { addDays, shortDate } from "../dates";
import { datesDueOn, usePendingDates, type Rescheduled, type RescheduleOps } from "../reschedule";
import type { Task } from "../shell";
import { taskKeyDays } from "./drag";
import { calendarCells, tasksByDue, WEEKDAYS, type CalendarCell } from "./grid";
import { monthTitle } from "./month";
import { MonthBar } from "./MonthBar";
import { useTaskDrag, type TaskDrag } from "./useTaskDrag";
import "./calendar.css";

export interface CalendarProps {
  /** The visible tasks, already filtered and sorted. */
  tasks: readonly Task[];
  shownMonth: Date;
  setShownMonth(date: Date): void;
  isViewer: boolean;
  newTask(status: Status, due: Day): void;
  openTask(task: Task, clickCount: number): void;
  /** Given to users who may change tasks: tasks can then be dragged to another day and moved by keys. */
  reschedule?: RescheduleOps;
}

interface TaskMoves {
  begin(event: PointerEvent<HTMLElement>, task: Task): void;
  key(event: KeyboardEvent, task: Task): void;
  movable(task: Task): boolean;
  dragged: number | null;
  saving(taskId: number): boolean;
}

const refused = async (): Promise<Rescheduled> => ({ ok: false });

/** The visible tasks on a Monday-first month grid, by due date. */
export function Calendar({ tasks, shownMonth, setShownMonth, isViewer, newTask, openTask, reschedule }: CalendarProps) {
  const today = todayOf();
  const cells = useMemo(() => calendarCells(shownMonth, today), [shownMonth, today]);
  const pending = usePendingDates(reschedule?.save ?? refused);
  // Only the pending dates and the tasks change the grid; a drag's moves re-render the cells alone.
  const { revision } = pending;
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const byDay = useMemo(() => tasksByDue(tasks.map(pending.shown)), [tasks, revision]);
  // A moved task lands in another cell as a new button: the focus goes with it.
  const focusAfterMove = useRef<number | null>(null);
  const { drag, begin } = useTaskDrag((task, day) => {
    pending.propose(task, datesDueOn(task, day));
    focusAfterMove.current = task.id;
  });
  useLayoutEffect(() => {
    if (focusAfterMove.current === null) return;
    document.querySelector<HTMLElement>(`.calendar-task[data-task-id="${focusAfterMove.current}"]`)?.focus();
    focusAfterMove.current = null;
  });

  const moves: TaskMoves = {
    begin,
    // A task whose own save runs may move on; while any other save runs, none starts.
    movable: (task) => !!reschedule && (!reschedule.busy || pending.saving(task.id)),
    key: (event, task) => {
      const days = taskKeyDays(event);
      if (days === 0 || !task.due) return;
      // Alt+← would otherwise go back in the page's history.
      event.preventDefault();
      if (!moves.movable(task)) return;
      const due = addDays(task.due, days);
      pending.propose(task, datesDueOn(task, due));
      focusAfterMove.current = task.id;
      // Off the six weeks shown, the month follows the task.
      if (due < cells[0]!.day || due > cells[cells.length - 1]!.day) setShownMonth(dayAtNoon(due));
    },
    dragged: drag?.task.id ?? null,
    saving: pending.saving,
  };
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
                  <DayCell
                    key={cell.day}
                    cell={cell}
                    tasks={byDay.get(cell.day)}
                    canAdd={!isViewer}
                    newTask={newTask}
                    openTask={openTask}
                    moves={moves}
                    dropTarget={!!drag && drag.day === cell.day && drag.day !== drag.task.due}
                  />
                ))}
              </tr>
            ))}
          </tbody>
        </table>
      </div>
      {drag && <DragGhost drag={drag} />}
    </div>
  );
}

/** The dragged task's picture under the pointer, with the due date it would get. */
function DragGhost({ drag }: { drag: TaskDrag }) {
  const changes = drag.day !== null && drag.day !== drag.task.due;
  return (
    <div className="calendar-ghost" style={{ left: drag.left, top: drag.top, width: drag.width }} aria-hidden>
      <span className="calendar-ghost-title">{drag.task.title}</span>
      {changes && <span className="calendar-ghost-day">Due {shortDate(drag.day!)}</span>}
    </div>
  );
}

interface DayCellProps {
  cell: CalendarCell;
  tasks: readonly Task[] | undefined;
  canAdd: boolean;
  newTask(status: Status, due: Day): void;
  openTask(task: Task, clickCount: number): void;
  moves: TaskMoves;
  /** A dragged task would move to this day. */
  dropTarget: boolean;
}

function DayCell({ cell, tasks, canAdd, newTask, openTask, moves, dropTarget }: DayCellProps) {
  const classes = ["calendar-cell", cell.today ? "today" : "", cell.outside ? "outside" : "", dropTarget ? "drop-target" : ""].filter(Boolean).join(" ");
  return (
    <td className={classes} aria-current={cell.today ? "date" : undefined} data-day={cell.day}>
      <button type="button" className="calendar-day" title={canAdd ? `New task due ${shortDate(cell.day)}` : undefined} disabled={!canAdd} onClick={() => newTask("To Do", cell.day)}>
        {cell.date}
      </button>
      {tasks?.map((task) => {
        const movable = moves.movable(task);
        const classes = ["calendar-task", movable ? "movable" : "", moves.dragged === task.id ? "dragging" : "", moves.saving(task.id) ? "saving" : ""];
        return (
          <button
            key={task.id}
            type="button"
            className={classes.filter(Boolean).join(" ")}
            data-task-id={task.id}
            title={task.title}
            aria-keyshortcuts={movable ? "Alt+ArrowLeft Alt+ArrowRight Alt+ArrowUp Alt+ArrowDown" : undefined}
            onClick={(event) => openTask(task, event.detail)}
            onPointerDown={movable ? (event) => moves.begin(event, task) : undefined}
            onKeyDown={movable ? (event) => moves.key(event, task) : undefined}
          >
            {task.title}
          </button>
        );
      })}
    </td>
  );
}
