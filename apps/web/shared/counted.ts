/** A count with its noun in the form the number takes: "1 task", "0 tasks", "12 tasks". */
export function counted(count: number, one: string, many: string): string {
  return `${count} ${count === 1 ? one : many}`;
}
