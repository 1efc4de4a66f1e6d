import { viewComponents } from "../shell/plugins";
import { calendarViews } from "./views";

// Imported once by the client's entry, which puts the Calendar into the
// workspace screen's view area.
Object.assign(viewComponents, calendarViews);
