import { viewComponents } from "../shell/plugins";
import { BoardView, ListView } from "./views";

// Imported once by the client's entry, which puts the Board and the List into
// the workspace screen's view area.
viewComponents.Board = BoardView;
viewComponents.List = ListView;
