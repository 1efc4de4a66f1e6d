/** The address typed in the link bar, trimmed, or null when it is not an absolute web address. */
export function acceptLinkAddress(text: string): string | null {
  const address = text.trim();
  if (!/^https?:\/\//i.test(address)) return null;
  try {
    new URL(address);
  } catch {
    return null;
  }
  return address;
}
