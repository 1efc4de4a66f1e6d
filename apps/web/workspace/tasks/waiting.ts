/** The header button's words for the count of waiting changes. */
export function waitingLabel(count: number): string {
  return count === 1 ? "1 change waiting" : `${count} changes waiting`;
}

/** The question before signing out with changes that were never sent. */
export function signOutQuestion(count: number): string {
  return count === 1 ? "1 change has not been sent. Sign out and discard it?" : `${count} changes have not been sent. Sign out and discard them?`;
}
