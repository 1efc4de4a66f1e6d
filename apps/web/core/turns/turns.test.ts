import { describe, expect, it } from "vitest";
import { takingTurns } from ".";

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
