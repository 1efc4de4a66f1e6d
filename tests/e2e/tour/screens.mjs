// The main screens of the app as stops of a tour, shared by the accessibility
// journey (Chromium) and the screenshot tour (the real window and Chromium).
// Every step runs inside the page, so the same list drives Playwright and
// WebDriver alike. Each stop names the screen it shows, a view or a dialog by
// its title, and the tour fails when the window shows any other: a new screen
// is one entry in STOPS, made with `view` or `dialog`.

/** Page-side helpers, defined once per step; `find` matches a control by its name. */
const HELPERS = `
  const visible = (el) => !!el && el.getClientRects().length > 0 && getComputedStyle(el).visibility !== "hidden";
  const nameOf = (el) => {
    if (el.getAttribute("aria-label")) return el.getAttribute("aria-label").trim();
    const copy = el.cloneNode(true);
    copy.querySelectorAll("[aria-hidden=true]").forEach((hidden) => hidden.remove());
    return copy.textContent.trim();
  };
  const openDialogs = () => [...document.querySelectorAll("dialog[open], [role=dialog]")];
  // A dialog's accessible name: its label, or the text of what labels it.
  const dialogName = (el) =>
    el.getAttribute("aria-label")?.trim() ||
    (el.getAttribute("aria-labelledby") ?? "").split(/\\s+/).map((id) => document.getElementById(id)?.textContent ?? "").join(" ").trim();
  const named = (name, title) => (typeof title === "string" ? name === title : title.test(name));
  const top = () => openDialogs().pop() || document;
  // The open dialog of that title; throws while it is not there, so a step waits for it.
  const dialogNamed = (title) => {
    const found = openDialogs().find((el) => named(dialogName(el), title));
    if (!found) throw new Error("no dialog " + title);
    return found;
  };
  const find = (name, within = top()) =>
    [...within.querySelectorAll("button, a, summary, [role=tab], [role=menuitem]")].find(
      (el) => visible(el) && named(nameOf(el), name));
  const press = (name, within) => {
    const el = find(name, within);
    if (!el) throw new Error("nothing to press named " + name);
    el.click();
  };
  const openNav = () => {
    const menu = find("Menu", document);
    if (menu) menu.click();
  };
  // From here on no request of the page reaches the server, as when the link is gone.
  const goOffline = () => {
    if (window.__orbiloNoServer) return;
    window.__orbiloNoServer = true;
    const real = window.fetch.bind(window);
    window.fetch = (input, init) => String(input).includes("/device/") ? Promise.reject(new TypeError("Failed to fetch")) : real(input, init);
  };
  // Types into a field of the top dialog the way the browser reports typing to the page.
  const typeInto = (selector, text) => {
    const input = top().querySelector(selector);
    if (!input) throw new Error("no field " + selector);
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(input, text);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  };
  const pressedView = () => {
    const tab = document.querySelector(".view-tab[aria-pressed=true]");
    return tab ? nameOf(tab) : "";
  };
  // What the window shows, in the words a stop names its screen with.
  const shown = () => {
    const dialogs = openDialogs();
    if (dialogs.length) return dialogs.map((el) => "the dialog " + JSON.stringify(dialogName(el))).join(" over ");
    if (pressedView()) return "the " + pressedView() + " view";
    return "no workspace: " + JSON.stringify(document.body.innerText.slice(0, 80));
  };
  // Avatar chips (each has a tooltip; a "+N" chip has none) that do not show the state asked for:
  // "pictures" (each person's picture drawn) or "initials" (no generated picture anywhere).
  // A chip without a person shows "–" in both.
  const chipsNotShowing = (state, within = document) =>
    [...within.querySelectorAll(".avatar[title]")].filter((chip) => {
      const img = chip.querySelector("img");
      const generated = !!img && img.src.startsWith("data:image/svg+xml");
      if (state === "initials") return generated;
      if (chip.textContent.trim() === "–") return false;
      return !img || !img.complete || img.naturalWidth === 0;
    }).map((chip) => chip.title);
`;

/** The source of a page-side step: `body` sees the helpers. */
export function pageScript(body) {
  return `${HELPERS}\n${body}`;
}

// A name as page-side source: a string, or a pattern.
const source = (name) => (name instanceof RegExp ? String(name) : JSON.stringify(name));

/** A view of the workspace: its tab pressed, its content drawn, no dialog open. */
export const view = (name, selector) => ({
  name: name.toLowerCase(),
  screen: `the ${name} view`,
  steps: [`press(${JSON.stringify(name)}, document)`],
  shows: `return openDialogs().length === 0 && pressedView() === ${JSON.stringify(name)} && !!document.querySelector(${JSON.stringify(selector)})`,
});

/**
 * A dialog, named by its title (a string, or a pattern): the one dialog open, with
 * `loaded` (a selector, optional) inside it when its content arrives after it opens.
 */
export const dialog = (name, title, steps, { loaded } = {}) => ({
  name,
  screen: `the dialog ${title instanceof RegExp ? title : JSON.stringify(title)}`,
  steps,
  shows: `const open = openDialogs();
    return open.length === 1 && named(dialogName(open[0]), ${source(title)})${loaded ? ` && !!open[0].querySelector(${JSON.stringify(loaded)})` : ""}`,
});

/** A step that presses a control of the side bar, which a narrow window keeps behind its menu. */
const fromSidebar = (button) => ["openNav()", `press(${source(button)}, document)`];
/** A step that presses a control inside the open dialog of that title, once that dialog shows. */
const inDialog = (title, button) => `press(${source(button)}, dialogNamed(${source(title)}))`;

// The editor is titled by the task's key.
const TASK_KEY = /^[A-Z][A-Z0-9]*-\d+$/;
const openCard = 'document.querySelector(".task-card").click()';
const editCard = 'const card = document.querySelector(".task-card"); card.dispatchEvent(new MouseEvent("click", { bubbles: true, detail: 1 })); card.dispatchEvent(new MouseEvent("click", { bubbles: true, detail: 2 }));';

// A drag in progress, held for the picture: a press on the thing dragged and one move, as
// pointer events of the page (the same in Chromium and in the real window). Leaving the
// view for the next stop ends the drag without a save.
const pointerDown = (el, x, y) => `
  ${el}.dispatchEvent(new PointerEvent("pointerdown", { pointerId: 1, button: 0, buttons: 1, isPrimary: true, bubbles: true, clientX: ${x}, clientY: ${y} }));`;
const pointerTo = (x, y) => `
  window.dispatchEvent(new PointerEvent("pointermove", { pointerId: 1, buttons: 1, isPrimary: true, bubbles: true, clientX: ${x}, clientY: ${y} }));`;
// A range bar wholly in the visible part of the sheet, held in its middle and moved two days on.
const holdBar = `
  const sheet = document.querySelector(".timeline").getBoundingClientRect();
  const labels = document.querySelector(".timeline-corner").getBoundingClientRect().width;
  const inView = (box) => box.left >= sheet.left + labels && box.right <= sheet.right - 80 && box.top >= sheet.top + 48 && box.bottom <= sheet.bottom;
  const bar = [...document.querySelectorAll(".timeline-bar.movable:not(.milestone):not(.before):not(.after)")].find((b) => inView(b.getBoundingClientRect()));
  if (!bar) throw new Error("no bar in view to drag");
  const box = bar.getBoundingClientRect();
  const day = document.querySelector(".timeline-day").getBoundingClientRect().width;
  ${pointerDown("bar", "box.left + box.width / 2", "box.top + box.height / 2")}
  ${pointerTo("box.left + box.width / 2 + 2 * day", "box.top + box.height / 2")}`;
// A task on the grid, held and moved over the cell two days on (two days back at a week's end).
const holdCalendarTask = `
  const task = [...document.querySelectorAll(".calendar-task.movable")].find(visible);
  if (!task) throw new Error("no task on the calendar to drag");
  const cells = [...document.querySelectorAll("td[data-day]")];
  const from = cells.indexOf(task.closest("td"));
  const target = cells[from % 7 < 5 ? from + 2 : from - 2].getBoundingClientRect();
  const box = task.getBoundingClientRect();
  ${pointerDown("task", "box.left + box.width / 2", "box.top + box.height / 2")}
  ${pointerTo("target.left + target.width / 2", "target.top + target.height - 16")}`;

/** A view with a drag held in the middle: what `selector` marks shows while it lasts. */
const dragging = (name, viewName, hold, selector) => ({
  name,
  screen: `the ${viewName} view with a drag in progress`,
  steps: [`press(${JSON.stringify(viewName)}, document)`, hold],
  shows: `return openDialogs().length === 0 && pressedView() === ${JSON.stringify(viewName)} && !!document.querySelector(${JSON.stringify(selector)})`,
});

/**
 * Each stop: `name` (the picture's file name), `screen` (what it shows, in words),
 * `steps` (page-side, run in order from the Board with no dialog open; a step that
 * throws is tried again, so it may wait for what it needs), `shows` (page-side,
 * true while the window shows that screen and no other) and `last`: it leaves the
 * page offline or with work kept on it, so a tour takes it after every other stop.
 */
export const STOPS = [
  view("Board", ".board"),
  view("List", ".list, .list-empty"),
  view("Calendar", ".calendar"),
  dragging("calendar-drag", "Calendar", holdCalendarTask, ".calendar-ghost"),
  view("Gantt", ".timeline-view"),
  dragging("gantt-drag", "Gantt", holdBar, ".timeline-drag-dates"),
  dialog("preview", "Task details", ['press("Board", document)', openCard], { loaded: ".preview-title" }),
  dialog("editor", TASK_KEY, ['press("Board", document)', editCard], { loaded: ".task-form" }),
  dialog("new-task", "New task", ['press("Add task", document)'], { loaded: ".task-form" }),
  dialog("delete-task", "Delete task", ['press("Board", document)', editCard, inDialog(TASK_KEY, /^Delete task/)]),
  dialog("inbox", "Inbox · Team activity", fromSidebar(/^Inbox/)),
  dialog("team", "Team", fromSidebar(/^Team/)),
  dialog("remove-member", "Remove member", [...fromSidebar(/^Team/), inDialog("Team", "Remove")]),
  dialog("workspaces", "Workspaces", fromSidebar(/^Orbilo Demo/)),
  dialog("delete-workspace", "Delete workspace", [...fromSidebar(/^Orbilo Demo/), inDialog("Workspaces", "Delete workspace Orbilo Demo")]),
  dialog("leave-workspace", "Leave workspace", [...fromSidebar(/^Orbilo Demo/), inDialog("Workspaces", "Leave workspace Side Projects")]),
  dialog("new-project", "New project", fromSidebar("New project")),
  dialog("integrations", "Integrations", fromSidebar(/^Integrations/)),
  dialog("settings", "Settings", fromSidebar(/^Settings$/)),
  // The tour's own window is a signed-in device, so the list is never empty once loaded.
  dialog("security", "Security", [...fromSidebar(/^Settings$/), inDialog("Settings", /^Security/)], { loaded: ".device-row" }),
  dialog("delete-project", "Delete project", ['press("Delete project", document)']),
  dialog("link-github", "Link GitHub", ['press("Link GitHub", document)']),
  // A draft, then work kept while no server answers: the page is offline from here on.
  { ...dialog("restore-draft", "New task", [
      'press("Add task", document)',
      `typeInto("input[aria-label='Task title']", "Half a thought")`,
      inDialog("New task", "Close"),
      'press("Add task", document)',
    ], { loaded: ".editor-offer" }), last: true },
  {
    name: "kept-notice",
    screen: "the Board view with a move kept on this computer",
    steps: ["goOffline()", 'press("Board", document)', `document.querySelector(".card-shell [aria-label='Move to…']").click()`, 'document.querySelector("[role=menuitem]").click()'],
    // The notice fades on its own; the card's mark stays while the move waits.
    shows: 'return openDialogs().length === 0 && pressedView() === "Board" && !!document.querySelector(".card-pending")',
    last: true,
  },
  { ...dialog("waiting-changes", "Waiting changes", ["press(/changes? waiting$/, document)"], { loaded: ".waiting-list" }), last: true },
  { ...dialog("sign-out-question", "Settings", [...fromSidebar(/^Settings$/), inDialog("Settings", "Sign out")], { loaded: ".settings-question" }), last: true },
];

/** The stops in the order a tour takes them: those that leave state behind come after every other one. */
export const TOUR = [...STOPS.filter((stop) => !stop.last), ...STOPS.filter((stop) => stop.last)];

/** Page-side: closes whatever dialog is open, one Close at a time; true once none is left. */
export const CLOSE_DIALOGS = pageScript(`
  const open = openDialogs().pop();
  if (!open) return true;
  const close = [...open.querySelectorAll("button")].find((el) => el.getAttribute("aria-label") === "Close" && !el.disabled);
  if (close) close.click();
  else open.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true }));
  return false;
`);

/** Page-side: true once nothing on the page is animating, so a picture shows the settled screen. */
export const SETTLED = "return document.getAnimations().every((a) => a.playState !== 'running')";

/**
 * Page-side: the chips inside `within` (a selector) that do not show `state` yet,
 * "pictures" or "initials", by their tooltips; none once every chip is settled.
 */
export const chipsNotShowing = (state, within = "body") =>
  pageScript(`return [...document.querySelectorAll(${JSON.stringify(within)})].flatMap((el) => chipsNotShowing(${JSON.stringify(state)}, el));`);

// Page-side: true once the stop's screen shows, settled: nothing loading and every chip in `avatars`.
const ready = (stop, avatars) =>
  pageScript(`return (() => { ${stop.shows} })() && !document.querySelector("[aria-busy=true]") && chipsNotShowing(${JSON.stringify(avatars)}).length === 0`);

/**
 * Walks to one stop through `run(source)`, which runs page-side source and resolves
 * with its result, and waits until it shows with the avatar chips in `avatars`
 * ("pictures" or "initials"). Throws, saying what the window shows instead, when
 * the stop's screen does not come.
 */
export async function reach(stop, run, { timeoutMs = 20_000, avatars = "pictures" } = {}) {
  const poll = async (source, what) => {
    for (const end = Date.now() + timeoutMs; ; ) {
      if (await run(source)) return;
      if (Date.now() > end) throw new Error(`${stop.name}: ${await what()} never came; the window shows ${await run(pageScript("return shown()"))}`);
      await new Promise((ok) => setTimeout(ok, 50));
    }
  };
  await poll(CLOSE_DIALOGS, () => "a screen without dialogs");
  // A step runs once what it presses is there: a dialog's body may still be loading.
  for (const step of stop.steps)
    await poll(pageScript(`try { ${step}; } catch { return false; } return true;`), () => `the way in of step ${step}`);
  await poll(ready(stop, avatars), async () => {
    const chips = await run(chipsNotShowing(avatars));
    return chips.length ? `${stop.screen} with ${avatars} in every chip (not yet: ${chips.join(", ")})` : stop.screen;
  });
  await poll(pageScript(SETTLED), () => `the end of the animations of ${stop.screen}`);
}

/** Throws unless the window still shows the stop's screen: a picture or check taken at it showed that screen. */
export async function confirm(stop, run) {
  if (!(await run(pageScript(stop.shows))))
    throw new Error(`${stop.name}: the window left ${stop.screen} while it was looked at; it shows ${await run(pageScript("return shown()"))}`);
}
