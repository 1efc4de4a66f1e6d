export { Calendar, type CalendarProps } from "./Calendar";
export { CalendarView, calendarViews } from "./views";
export { MonthBar, type MonthBarProps } from "./MonthBar";
export { daysInMonth, dayInMonth, firstOfMonth, monthTitle } from "./month";
