// The waiting list as a dialog of the workspace screen, fed from its state.
import { useShellActions, useWorkspace, type Screens } from "../shell";
import { WaitingList } from "./WaitingList";

export function WaitingChangesDialog() {
  const { data, outbox, offline } = useWorkspace();
  const { editEntry } = useShellActions();
  return (
    <WaitingList
      entries={outbox.entries}
      shown={data}
      sending={outbox.sending}
      offline={offline}
      sendNow={outbox.sendNow}
      discard={(entry) => void outbox.discard(entry.seq)}
      edit={editEntry}
    />
  );
}

/** The dialogs of this folder, by dialog name. */
export const outboxDialogs = { "Waiting changes": WaitingChangesDialog } satisfies Screens["dialogs"];
