import { describe, expect, it, vi } from "vitest";
import { nextFrame, takingTurns, whenIdle } from ".";

describe("takingTurns", () => {
  it("runs the steps a few to a task, in order, and starts again for later ones", async () => {
    const ran: string[] = [];
    let resume: (() => void) | null = null;
    const pause = () => new Promise<void>((next) => (resume = next));
    const turn = async () => {
      const go = resume!;
      resume = null;
      go();
      await new Promise((settled) => setTimeout(settled));
    };
    const queue = takingTurns(2, pause);
    for (const name of ["a", "b", "c", "d", "e"]) queue(() => ran.push(name));
    expect(ran).toEqual([]);
    await turn();
    expect(ran).toEqual(["a", "b"]);
    await turn();
    await turn();
    expect(ran).toEqual(["a", "b", "c", "d", "e"]);
    expect(resume).toBeNull();
    queue(() => ran.push("f"));
    await turn();
    expect(ran.at(-1)).toBe("f");
  });
});

describe("nextFrame", () => {
  // A queue still draining when a test's page is torn down must not fail the run.
  it("resumes in a later task where the page draws no frames", async () => {
    vi.stubGlobal("requestAnimationFrame", undefined);
    try {
      const ran: string[] = [];
      const queue = takingTurns(1, nextFrame);
      queue(() => ran.push("a"));
      expect(ran).toEqual([]);
      await vi.waitFor(() => expect(ran).toEqual(["a"]));
    } finally {
      vi.unstubAllGlobals();
    }
  });
});

describe("whenIdle", () => {
  it("waits, without idle callbacks, for two frames drawn close together, and can be called off", async () => {
    vi.useFakeTimers();
    try {
      const step = vi.fn();
      whenIdle(step);
      await vi.advanceTimersByTimeAsync(20);
      expect(step).not.toHaveBeenCalled();
      await vi.advanceTimersByTimeAsync(20);
      expect(step).toHaveBeenCalledOnce();
      const called = vi.fn();
      whenIdle(called)();
      await vi.advanceTimersByTimeAsync(100);
      expect(called).not.toHaveBeenCalled();
    } finally {
      vi.useRealTimers();
    }
  });
});
