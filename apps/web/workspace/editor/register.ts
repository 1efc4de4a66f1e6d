import { dialogContents } from "../shell/plugins";
import { DeleteTaskDialog, TaskDialog } from "./ShellDialogs";

// Importing this module once puts the task dialogs into the workspace screen.
dialogContents.Task = TaskDialog;
dialogContents["Delete task"] = DeleteTaskDialog;
