/** Apple's systems name the command key; everywhere else the shortcut is held with Ctrl. */
export function isApplePlatform(platform: string): boolean {
  return /^(mac|iphone|ipad|ipod)/i.test(platform.trim());
}

/** The platform's name for a shortcut of the command key: "⌘ K" on a Mac, "Ctrl K" on Linux and Windows. */
export function commandShortcut(key: string, platform: string): string {
  return isApplePlatform(platform) ? `⌘ ${key}` : `Ctrl ${key}`;
}

/** The platform as the web view reports it: the newer client hint where there is one. */
export function currentPlatform(nav: Navigator = navigator): string {
  const hinted = (nav as Navigator & { userAgentData?: { platform?: string } }).userAgentData?.platform;
  return hinted || nav.platform || "";
}
