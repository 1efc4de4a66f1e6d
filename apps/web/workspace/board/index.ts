export { Board, type BoardProps } from "./Board";
export { TaskList, type TaskListProps } from "./TaskList";
export { TaskCard, type TaskCardProps } from "./TaskCard";
export { BoardView, ListView, boardViews } from "./views";
export { moveTask } from "./moveTask";
export { boardLanes, planMove } from "./lanes";
