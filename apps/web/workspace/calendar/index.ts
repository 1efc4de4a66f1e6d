export { Calendar, type CalendarProps } from "./Calendar";
export { CalendarView } from "./views";
export { MonthBar, type MonthBarProps } from "./MonthBar";
export { daysInMonth, dayInMonth, firstOfMonth, monthTitle } from "./month";
