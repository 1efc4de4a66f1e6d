// The main screens of the app as stops of a tour, shared by the accessibility
// journey (Chromium) and the screenshot tour (the real window and Chromium).
// Every step runs inside the page, so the same list drives Playwright and
// WebDriver alike. A stop whose way in is not on screen (a view or dialog that
// has not landed) is skipped by the tour, so new screens are one entry here.

/** Page-side helpers, defined once per step; `find` matches a control by its name. */
const HELPERS = `
  const visible = (el) => !!el && el.getClientRects().length > 0 && getComputedStyle(el).visibility !== "hidden";
  const nameOf = (el) => {
    if (el.getAttribute("aria-label")) return el.getAttribute("aria-label").trim();
    const copy = el.cloneNode(true);
    copy.querySelectorAll("[aria-hidden=true]").forEach((hidden) => hidden.remove());
    return copy.textContent.trim();
  };
  const top = () => [...document.querySelectorAll("dialog[open], [role=dialog]")].pop() || document;
  const find = (name, within = top()) =>
    [...within.querySelectorAll("button, a, summary, [role=tab], [role=menuitem]")].find(
      (el) => visible(el) && (typeof name === "string" ? nameOf(el) === name : name.test(nameOf(el))));
  const press = (name, within) => {
    const el = find(name, within);
    if (!el) throw new Error("nothing to press named " + name);
    el.click();
  };
  const openNav = () => {
    const menu = find("Menu", document);
    if (menu) menu.click();
  };
`;

/** The source of a page-side step: `body` sees the helpers and `args`. */
export function pageScript(body) {
  return `${HELPERS}\n${body}`;
}

const dialogOpen = 'return !!document.querySelector("dialog[open], [role=dialog]")';
const viewStop = (view, selector) => ({
  name: view.toLowerCase(),
  available: `return !!find(${JSON.stringify(view)}, document)`,
  steps: [`press(${JSON.stringify(view)}, document)`],
  ready: `return !!document.querySelector(${JSON.stringify(selector)})`,
  dialog: false,
});
// A name as page-side source: a string, or a pattern.
const source = (name) => (name instanceof RegExp ? String(name) : JSON.stringify(name));
// Ready once the top dialog is the one asked for (by a title pattern, when given): a dialog
// opened from another is loaded on demand while the first one is still closing.
const dialogTitled = (title) =>
  title ? `const open = top(); return open !== document && ${title}.test(open.querySelector("h2")?.textContent ?? "")` : dialogOpen;
const sidebarDialog = (name, button, extra = [], title) => ({
  name,
  steps: ["openNav()", `press(${source(button)}, document)`, ...extra],
  ready: dialogTitled(title),
  dialog: true,
});

/**
 * Each stop: `name` (the picture's file name), `steps` (page-side, run in order
 * from the Board with no dialog open; a step may return a number of ms to wait
 * for a state the app reaches later), `ready` (page-side, true once it shows),
 * `available` (page-side, false when the stop's way in is missing) and whether
 * it is a dialog.
 */
export const STOPS = [
  viewStop("Board", ".board"),
  viewStop("List", ".list, .list-empty"),
  viewStop("Calendar", ".calendar"),
  viewStop("Gantt", ".timeline-view"),
  {
    name: "preview",
    steps: ['press("Board", document)', 'document.querySelector(".task-card").click()'],
    ready: 'return !!document.querySelector("dialog[open].preview-sheet")',
    dialog: true,
  },
  {
    name: "editor",
    steps: ['press("Board", document)', 'const card = document.querySelector(".task-card"); card.dispatchEvent(new MouseEvent("click", { bubbles: true, detail: 1 })); card.dispatchEvent(new MouseEvent("click", { bubbles: true, detail: 2 }));'],
    ready: 'return !!document.querySelector("[role=dialog] .task-form")',
    dialog: true,
  },
  {
    name: "new-task",
    steps: ['press("Add task", document)'],
    ready: 'return !!document.querySelector("[role=dialog] .task-form")',
    dialog: true,
  },
  {
    name: "delete-task",
    steps: ['press("Board", document)', 'const card = document.querySelector(".task-card"); card.dispatchEvent(new MouseEvent("click", { bubbles: true, detail: 1 })); card.dispatchEvent(new MouseEvent("click", { bubbles: true, detail: 2 }));', 'press(/^Delete task/)'],
    ready: 'return /Delete task/.test(document.querySelector("[role=dialog] h2")?.textContent ?? "")',
    dialog: true,
  },
  sidebarDialog("inbox", /^Inbox/),
  sidebarDialog("team", /^Team/),
  sidebarDialog("remove-member", /^Team/, ['press("Remove")']),
  sidebarDialog("workspaces", /^Orbilo Demo/),
  sidebarDialog("delete-workspace", /^Orbilo Demo/, ['press("Delete workspace Orbilo Demo")']),
  sidebarDialog("leave-workspace", /^Orbilo Demo/, ['press("Leave workspace Side Projects")']),
  sidebarDialog("new-project", "New project"),
  sidebarDialog("integrations", /^Integrations/),
  sidebarDialog("settings", /^Settings$/),
  sidebarDialog("security", /^Settings$/, ["press(/^Security/)"], /^Security/),
  {
    name: "delete-project",
    available: 'return !!find("Delete project", document)',
    steps: ['press("Delete project", document)'],
    ready: dialogOpen,
    dialog: true,
  },
  {
    name: "link-github",
    available: 'return !!find("Link GitHub", document)',
    steps: ['press("Link GitHub", document)'],
    ready: dialogOpen,
    dialog: true,
  },
  {
    name: "repository",
    available: 'return !!find("Repository", document)',
    steps: ['press("Repository", document)'],
    ready: dialogOpen,
    dialog: true,
  },
];

/** Page-side: closes whatever dialog is open, one Close at a time; true once none is left. */
export const CLOSE_DIALOGS = pageScript(`
  const open = [...document.querySelectorAll("dialog[open], [role=dialog]")].pop();
  if (!open) return true;
  const close = [...open.querySelectorAll("button")].find((el) => el.getAttribute("aria-label") === "Close" && !el.disabled);
  if (close) close.click();
  else open.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true }));
  return false;
`);

/** Page-side: true once nothing on the page is animating, so a picture shows the settled screen. */
export const SETTLED = "return document.getAnimations().every((a) => a.playState !== 'running')";

/**
 * Walks to one stop through `run(source)`, which runs page-side source and
 * resolves with its result. Resolves false when the stop is not available.
 */
export async function reach(stop, run, { timeoutMs = 10_000 } = {}) {
  const poll = async (source, what) => {
    for (let waited = 0; ; waited += 50) {
      if (await run(source)) return;
      if (waited > timeoutMs) throw new Error(`${stop.name}: ${what} never came`);
      await new Promise((ok) => setTimeout(ok, 50));
    }
  };
  await poll(CLOSE_DIALOGS, "a screen without dialogs");
  if (stop.available && !(await run(pageScript(stop.available)))) return false;
  // A step runs once what it presses is there: a dialog's body may still be loading.
  for (const step of stop.steps)
    await poll(pageScript(`try { ${step}; } catch { return false; } return true;`), `the way in of step ${step}`);
  await poll(pageScript(stop.ready), "its screen");
  await poll(SETTLED, "the end of its animations");
  return true;
}
