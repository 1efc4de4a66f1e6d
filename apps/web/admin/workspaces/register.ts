import { dialogContents } from "../../workspace/shell";
import { workspaceDialogs } from ".";

// Imported once by the client's entry, which puts these dialogs into the workspace screen.
Object.assign(dialogContents, workspaceDialogs);
