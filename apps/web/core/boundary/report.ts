/** What the console gets when a part of the window fails: which part, the error with its stack, and where in the tree. */
export function failureReport(part: string, error: unknown, componentStack?: string | null): string {
  const lines = [`Orbilo: ${part} failed.`, errorWithStack(error)];
  if (componentStack) lines.push(`In the component tree:${componentStack.startsWith("\n") ? "" : "\n"}${componentStack}`);
  return lines.join("\n");
}

function errorWithStack(error: unknown): string {
  if (!(error instanceof Error)) return `Thrown: ${thrownText(error)}`;
  const head = `${error.name}: ${error.message}`;
  const stack = error.stack ?? "";
  // Chromium's stack starts with the name and message; WebKit's and Firefox's hold the frames alone.
  if (stack.includes("\n    at ")) return stack;
  return stack === "" ? head : `${head}\n${stack}`;
}

function thrownText(value: unknown): string {
  if (typeof value === "string") return value;
  try {
    return JSON.stringify(value) ?? String(value);
  } catch {
    return String(value);
  }
}
