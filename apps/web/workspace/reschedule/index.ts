export { DRAG_THRESHOLD_PX, followPointer, type DragSteps, type Point } from "./followPointer";
export { datesDueOn, draggedDates, sameDates, snapDays, type Grip, type TaskDates } from "./rules";
export { saveDates, type RescheduleDeps, type Rescheduled } from "./saveDates";
export { usePendingDates, type PendingDates } from "./usePendingDates";
export { useReschedule, type RescheduleOps } from "./useReschedule";
