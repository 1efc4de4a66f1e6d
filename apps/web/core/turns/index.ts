/** Resumes in a task of its own, so the browser can draw and take input in between. */
export function nextTask(): Promise<void> {
  return new Promise((resume) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resume();
    };
    channel.port2.postMessage(null);
  });
}

/** Runs `step` in a task of its own once the next frame is drawn; returns its cancel. */
export function afterNextFrame(step: () => void): () => void {
  let timer: ReturnType<typeof setTimeout> | undefined;
  // Where no frames are drawn (a test page already torn down), the next task stands in.
  if (typeof requestAnimationFrame !== "function") {
    timer = setTimeout(step);
    return () => clearTimeout(timer);
  }
  const frame = requestAnimationFrame(() => (timer = setTimeout(step)));
  return () => {
    cancelAnimationFrame(frame);
    clearTimeout(timer);
  };
}

/** The longest work that only keeps things waits for an idle moment. */
const IDLE_WAIT_MS = 2000;
/** Two frames this close together had no long work between them. */
const QUIET_FRAME_MS = 25;

/**
 * Runs `step` once the page has nothing else to do, at the latest after IDLE_WAIT_MS; where
 * the engine has no idle callbacks (WebKit), after two frames drawn close together. Returns its cancel.
 */
export function whenIdle(step: () => void): () => void {
  if (typeof requestIdleCallback === "function") {
    const idle = requestIdleCallback(() => step(), { timeout: IDLE_WAIT_MS });
    return () => cancelIdleCallback(idle);
  }
  if (typeof requestAnimationFrame !== "function") return afterNextFrame(step);
  const began = performance.now();
  let last = -Infinity;
  let frame = 0;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const look = (at: number) => {
    if (at - last < QUIET_FRAME_MS || at - began > IDLE_WAIT_MS) {
      timer = setTimeout(step);
      return;
    }
    last = at;
    frame = requestAnimationFrame(look);
  };
  frame = requestAnimationFrame(look);
  return () => {
    cancelAnimationFrame(frame);
    clearTimeout(timer);
  };
}

/** Resumes once the next frame is drawn, so what the last steps changed is on screen first. */
export function nextFrame(): Promise<void> {
  return new Promise((resume) => void afterNextFrame(resume));
}

/**
 * A queue whose steps run `perTask` to a task, in the order given: many steps that
 * come due at once (a picture for every chip on screen) never hold the thread together.
 */
export function takingTurns(perTask: number, pause: () => Promise<void> = nextTask): (step: () => void) => void {
  const queue: (() => void)[] = [];
  let running = false;
  const drain = async () => {
    running = true;
    try {
      while (queue.length > 0) {
        await pause();
        for (const step of queue.splice(0, perTask)) step();
      }
    } finally {
      running = false;
    }
  };
  return (step) => {
    queue.push(step);
    if (!running) void drain();
  };
}
