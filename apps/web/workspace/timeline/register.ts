import { viewComponents } from "../shell/plugins";
import { timelineViews } from "./views";

// Imported once by the client's entry, which puts the Timeline into the
// workspace screen's view area as the view "Gantt".
Object.assign(viewComponents, timelineViews);
