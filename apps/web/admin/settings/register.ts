import { dialogContents } from "../../workspace/shell";
import { settingsDialogs } from ".";

// Imported once by the client's entry, which puts this dialog into the workspace screen.
Object.assign(dialogContents, settingsDialogs);
