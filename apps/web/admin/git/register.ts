import { dialogContents } from "../../workspace/shell";
import { gitDialogs } from "./dialogs";

// Imported once by the client's entry, which puts these dialogs into the workspace screen.
Object.assign(dialogContents, gitDialogs);
