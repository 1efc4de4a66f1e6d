import { viewComponents } from "../shell/plugins";
import { CalendarView } from "./views";

// Imported once by the client's entry, which puts the Calendar into the
// workspace screen's view area.
viewComponents.Calendar = CalendarView;
