// What the window benchmarks run inside the page, the same in WebKitGTK (through
// WebDriver) and in Chromium. Each is the body of a function: WebDriver's execute
// takes it as it stands, and Chromium's evaluate through `asFunction`.

/**
 * Resolves once the page draws frames steadily (15 in the last half second): WebKitGTK under
 * Xvfb draws about one frame a second for the first seconds after the window opens, which
 * would be timed as the board's. Someone signing in takes longer than that to type.
 */
export const SETTLED = `
  const done = arguments[arguments.length - 1];
  const began = performance.now();
  const frames = [];
  const frame = (t) => {
    frames.push(t);
    while (frames[0] < t - 500) frames.shift();
    if (frames.length >= 15) return done({ waited: t - began });
    if (t - began > 30000) return done({ error: "the page never drew frames steadily" });
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
`;

/**
 * Installed before signing in: notes when the board shows all `arguments[0]` tasks, with
 * every lane's first screen of cards in (lanes still filling are `aria-busy`).
 */
export const WATCH_BOARD = `
  const total = arguments[0];
  const bench = (window.__bench = { drawnAt: 0, inDomAt: 0 });
  const drawn = () => {
    const counts = document.querySelectorAll(".lane .lane-count");
    if (!counts.length || !document.querySelector(".lane .card-key") || document.querySelector(".lane[aria-busy]")) return false;
    let sum = 0;
    for (const count of counts) sum += Number(count.textContent);
    return sum === total;
  };
  const observer = new MutationObserver(() => {
    if (!drawn()) return;
    observer.disconnect();
    bench.inDomAt = performance.now();
    // The animation frame that draws the board, then the task after its paint.
    requestAnimationFrame(() => setTimeout(() => (bench.drawnAt = performance.now())));
  });
  observer.observe(document.body, { subtree: true, childList: true, characterData: true, attributeFilter: ["aria-busy"] });
`;

/**
 * Resolves, once the board is drawn, with the time from the start of the workspace's state
 * request to then, and to its answer and to the cards being in the document on the way.
 */
export const BOARD_DRAWN = `
  const done = arguments[arguments.length - 1];
  const look = () => {
    const { drawnAt, inDomAt } = window.__bench;
    if (!drawnAt) return setTimeout(look, 20);
    const state = performance.getEntriesByType("resource").find((e) => new URL(e.name).pathname === "/device/state");
    done(state
      ? { ms: drawnAt - state.startTime, answer: state.responseEnd - state.startTime, inDom: inDomAt - state.startTime }
      : { error: "no state request was seen" });
  };
  look();
`;

/**
 * Resolves after the app's next refresh of the state (its 12-s timer) has been drawn, with the
 * main thread's busy time from the request's start until a second after its answer, the same
 * in the quiet second before it, and the longest gap between animation frames in each. Busy
 * time is read by a probe that posts itself a message again and again: whatever else runs on
 * the main thread delays the next message by as long as it takes. Each delay counts past what
 * a delay of the quiet second typically is: WebKitGTK hands on every message about a
 * millisecond late even when nothing else runs.
 */
export const NEXT_REFRESH = `
  const done = arguments[arguments.length - 1];
  const states = () => performance.getEntriesByType("resource").filter((e) => new URL(e.name).pathname === "/device/state");
  const seen = states().length;
  const frames = [];
  let finished = false;
  const frame = (t) => {
    frames.push(t);
    if (!finished) requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  const delays = []; // [end, length] of each delay of the probe
  const channel = new MessageChannel();
  let last = performance.now();
  channel.port1.onmessage = () => {
    const t = performance.now();
    if (t - last >= 0.5) delays.push([t, t - last]);
    last = t;
    if (!finished) channel.port2.postMessage(0);
  };
  channel.port2.postMessage(0);
  const gapIn = (from, to) => {
    let longest = 0;
    for (let i = 1; i < frames.length; i++)
      if (frames[i] > from && frames[i - 1] < to) longest = Math.max(longest, frames[i] - frames[i - 1]);
    return longest;
  };
  // The part of each delay inside the window, past the typical delay of an idle page.
  const busyIn = (from, to, floor) => {
    let sum = 0;
    for (const [end, length] of delays) sum += Math.max(0, Math.min(end, to) - Math.max(end - length, from) - floor);
    return sum;
  };
  const typicalIn = (from, to) => {
    const idle = delays.filter(([end]) => end > from && end <= to).map(([, length]) => length).sort((a, b) => a - b);
    return idle.length ? idle[idle.length >> 1] : 0;
  };
  const began = performance.now();
  const look = () => {
    const next = states()[seen];
    if (!next || !next.responseEnd || performance.now() < next.responseEnd + 1000) {
      if (performance.now() - began > 30000) {
        finished = true;
        return done({ error: "no refresh within 30 s" });
      }
      return setTimeout(look, 100);
    }
    finished = true;
    const [from, to] = [next.startTime, next.responseEnd + 1000];
    const floor = typicalIn(from - 1000, from);
    done({ busy: busyIn(from, to, floor), quietBusy: busyIn(from - 1000, from, floor), gap: gapIn(from, to), quiet: gapIn(from - 1000, from), answer: next.responseEnd - next.startTime });
  };
  look();
`;

/**
 * The reference for a refresh: the same answer fetched again by the page itself
 * (signed in as arguments[1] with password arguments[2] at the server arguments[0]),
 * then only JSON.parse of its text, the median of five.
 */
export const BARE_PARSE = `
  const [origin, email, password] = arguments;
  const done = arguments[arguments.length - 1];
  const post = (action, body, token) =>
    fetch(origin + "/device/" + action, {
      method: "POST",
      headers: { "content-type": "application/json", ...(token ? { authorization: "Bearer " + token } : {}) },
      body: JSON.stringify(body),
    });
  (async () => {
    const login = await (await post("login", { email, password, register: false, device: "Orbilo benchmark" })).json();
    const text = await (await post("state", { space: null }, login.access)).text();
    const times = [];
    for (let i = 0; i < 5; i++) {
      const start = performance.now();
      const parsed = JSON.parse(text);
      times.push(performance.now() - start);
      if (!parsed.tasks) throw new Error("the answer has no tasks");
    }
    times.sort((a, b) => a - b);
    done({ ms: times[2], bytes: text.length });
  })().catch((e) => done({ error: String(e) }));
`;

/** A probe as a function Chromium's evaluate can call with the probe's arguments. */
export function asFunction(probe, asynchronous) {
  const body = asynchronous
    ? `return new Promise((resolve) => { const arguments_ = [...args, resolve]; (function () { ${probe} }).apply(null, arguments_); });`
    : `return (function () { ${probe} }).apply(null, args);`;
  return new Function("args", body);
}

/**
 * Scrolls the element `arguments[0]` down by `arguments[3]` pixels in every animation frame for
 * `arguments[2]` ms and resolves with the gaps between frames: their median and 95th percentile.
 * With "plain" it scrolls a plain scroller of `arguments[1]` boxes the size of cards, six to a
 * row, laid over the page for the run and removed after it: the reference, in the same page.
 */
export const SCROLL_GAPS = `
  const [target, count, duration, step] = arguments;
  const done = arguments[arguments.length - 1];
  let scroller = document.querySelector(target);
  let plain = null;
  if (target === "plain") {
    plain = scroller = document.createElement("div");
    plain.style.cssText = "position:fixed;inset:0;z-index:10000;overflow:auto;display:grid;grid-template-columns:repeat(6,1fr);gap:10px;align-content:start;background:#fbfbfd;font:600 14px sans-serif";
    for (let i = 0; i < count; i++) {
      const box = document.createElement("div");
      box.textContent = "Task number " + (i + 1) + ", with a title of ordinary length";
      box.style.cssText = "height:140px;padding:12px;border:1px solid #e4e6ee;border-radius:12px;background:#fff";
      plain.appendChild(box);
    }
    document.body.appendChild(plain);
  }
  if (!scroller) return done({ error: "nothing to scroll: " + target });
  scroller.scrollTop = 0;
  const gaps = [];
  let last = 0;
  let began = 0;
  const frame = (t) => {
    if (last) gaps.push(t - last);
    last = t;
    if (!began) began = t;
    if (t - began >= duration) {
      plain?.remove();
      const sorted = [...gaps].sort((a, b) => a - b);
      return done({ p95: sorted[Math.floor(sorted.length * 0.95)], median: sorted[sorted.length >> 1], frames: gaps.length, scrolled: scroller.scrollTop });
    }
    scroller.scrollTop += step;
    requestAnimationFrame(frame);
  };
  // Starts once the frames after building the reference have passed.
  setTimeout(() => requestAnimationFrame(() => requestAnimationFrame(frame)), 500);
`;
