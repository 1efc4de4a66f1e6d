const OPEN_SPACE = "cq-space";
const GIT_PENDING = "orbilo.git.pending";

/** The workspace the user chose last; 0 when none is stored or the text is not a number. */
export function readOpenSpace(): number {
  const text = localStorage.getItem(OPEN_SPACE);
  if (text === null || !/^\s*\d+\s*$/.test(text)) return 0;
  const id = Number(text);
  return Number.isSafeInteger(id) ? id : 0;
}

export function writeOpenSpace(id: number): void {
  localStorage.setItem(OPEN_SPACE, String(id));
}

export function forgetSessionChoices(): void {
  localStorage.removeItem(OPEN_SPACE);
  localStorage.removeItem(GIT_PENDING);
}
