/** Alt+←/→ moves a task a day, Alt+↑/↓ a week; any other key is no move. */
export function taskKeyDays(event: { key: string; altKey: boolean; shiftKey: boolean; ctrlKey: boolean; metaKey: boolean }): number {
  if (!event.altKey || event.shiftKey || event.ctrlKey || event.metaKey) return 0;
  return { ArrowLeft: -1, ArrowRight: 1, ArrowUp: -7, ArrowDown: 7 }[event.key] ?? 0;
}
