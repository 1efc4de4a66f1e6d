import { dialogContents } from "../../workspace/shell";
import { RemoveMemberDialog } from "./RemoveMember";
import { TeamDialog } from "./TeamDialog";

// Imported once by the client's entry, which puts the team dialogs into the workspace screen.
dialogContents.Team = TeamDialog;
dialogContents["Remove member"] = RemoveMemberDialog;
