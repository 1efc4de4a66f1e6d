import { useState } from "react";

/**
 * What the administration dialogs keep across closing and reopening while the
 * screen lives: the screen is rebuilt per workspace, so another workspace
 * starts without them.
 */
export interface DialogMemory {
  /** The last workspace invitation code created in the Team dialog. */
  inviteCode: string;
  setInviteCode(code: string): void;
  /** The member picked with "Remove", for the "Remove member" dialog. */
  memberToRemove: number | null;
  setMemberToRemove(id: number | null): void;
  /** The workspace picked with "Delete" or "Leave", for the dialog that confirms it. */
  spaceToRemove: number | null;
  setSpaceToRemove(id: number | null): void;
}

export function useDialogMemory(): DialogMemory {
  const [inviteCode, setInviteCode] = useState("");
  const [memberToRemove, setMemberToRemove] = useState<number | null>(null);
  const [spaceToRemove, setSpaceToRemove] = useState<number | null>(null);
  return { inviteCode, setInviteCode, memberToRemove, setMemberToRemove, spaceToRemove, setSpaceToRemove };
}
