import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { AvatarModule } from "./loadAvatarModule";
import { AvatarChip } from "./AvatarChip";

// The shared load, under the test's control: each case settles it when it wants.
const load = vi.hoisted(() => ({
  loaded: null as AvatarModule | null,
  settle: null as null | { resolve: (m: AvatarModule) => void; reject: (e: unknown) => void },
  calls: 0,
}));

vi.mock("./loadAvatarModule", () => ({
  loadedAvatarModule: () => load.loaded,
  loadAvatarModule: () => {
    load.calls++;
    return new Promise<AvatarModule>((resolve, reject) => {
      load.settle = {
        resolve: (m) => {
          load.loaded = m;
          resolve(m);
        },
        reject,
      };
    });
  },
}));

// Pictures handed out a few to a frame are the queue's own concern (core/turns).
vi.mock("../../core/turns", () => ({ takingTurns: () => (step: () => void) => step(), nextFrame: () => Promise.resolve() }));

const real = await vi.importActual<AvatarModule>("./avatarModule");

async function finishLoad(module: AvatarModule = real) {
  await act(async () => load.settle?.resolve(module));
}

beforeEach(() => {
  load.loaded = null;
  load.settle = null;
  load.calls = 0;
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const chip = () => screen.getByTitle(/./);
const picture = () => chip().querySelector("img");

describe("AvatarChip", () => {
  it.each([
    [{ id: 6, name: "Ada Lovelace" }, "av0", "Ada Lovelace", "AL"],
    [{ id: 13, name: "grace brewster hopper" }, "av1", "grace brewster hopper", "GB"],
    [{ id: 4, name: "" }, "av4", "Unassigned", ""],
    [null, "av0", "Unassigned", "–"],
  ])("shows %j with class %s, tooltip %j and text %j", (person, colour, title, text) => {
    render(<AvatarChip person={person} />);
    const el = screen.getByTitle(title);
    expect(el.className.split(" ")).toEqual(["avatar", colour]);
    expect(el.textContent).toBe(text);
  });

  it("adds the placement's size class", () => {
    render(<AvatarChip person={{ id: 1, name: "A" }} size="card" />);
    expect(chip().classList).toContain("avatar-card");
  });

  it("shows the initials until the generated picture of the effective seed arrives", async () => {
    render(<AvatarChip person={{ id: 7, name: "Ada Lovelace" }} />);
    expect(chip().textContent).toBe("AL");
    await finishLoad();
    expect(picture()?.getAttribute("src")).toBe(real.avatarImage("user-7"));
    expect(picture()?.getAttribute("alt")).toBe("");
  });

  it("shows the photo without a referrer and never loads the module for it", () => {
    render(<AvatarChip person={{ id: 7, name: "Ada", avatar_url: "/avatars/7.png" }} />);
    expect(picture()?.getAttribute("src")).toBe("/avatars/7.png");
    expect(picture()?.getAttribute("referrerpolicy")).toBe("no-referrer");
    expect(picture()?.getAttribute("alt")).toBe("");
    expect(load.calls).toBe(0);
  });

  it("falls back to the generated picture when the photo fails, and never retries it", async () => {
    const person = { id: 2, name: "Ada", avatar_url: "https://elsewhere.example/a.png", avatar_seed: "abc" };
    const { rerender } = render(<AvatarChip person={person} />);
    fireEvent.error(picture()!);
    expect(chip().textContent).toBe("A");
    await finishLoad();
    expect(picture()?.getAttribute("src")).toBe(real.avatarImage("abc"));

    // A new snapshot with the same address: the chip keeps the generated picture.
    rerender(<AvatarChip person={{ ...person }} />);
    expect(picture()?.getAttribute("src")).toBe(real.avatarImage("abc"));

    // A different address is tried.
    rerender(<AvatarChip person={{ ...person, avatar_url: "/avatars/2.png" }} />);
    expect(picture()?.getAttribute("src")).toBe("/avatars/2.png");
  });

  it("leaves the initials when the module cannot be loaded, without reporting it", async () => {
    const errors = vi.spyOn(console, "error");
    render(<AvatarChip person={{ id: 3, name: "Linus Torvalds" }} />);
    await act(async () => load.settle?.reject(new Error("chunk missing")));
    expect(chip().textContent).toBe("LT");
    expect(picture()).toBeNull();
    expect(errors).not.toHaveBeenCalled();
  });

  it("draws the current seed when the seed changes during the load", async () => {
    const { rerender } = render(<AvatarChip person={{ id: 1, name: "A", avatar_seed: "old" }} />);
    rerender(<AvatarChip person={{ id: 1, name: "A", avatar_seed: "new" }} />);
    await finishLoad();
    expect(load.calls).toBe(1);
    expect(picture()?.getAttribute("src")).toBe(real.avatarImage("new"));
  });

  it("drops a load that finishes after the chip went away", async () => {
    const errors = vi.spyOn(console, "error");
    const { unmount } = render(<AvatarChip person={{ id: 1, name: "A" }} />);
    unmount();
    await finishLoad();
    expect(errors).not.toHaveBeenCalled();
  });

  it("draws at once a picture another chip drew before, and a new one in its turn", async () => {
    render(<AvatarChip person={{ id: 41, name: "A" }} />);
    await finishLoad();
    cleanup();
    load.calls = 0;

    render(<AvatarChip person={{ id: 41, name: "A" }} />);
    expect(picture()?.getAttribute("src")).toBe(real.avatarImage("user-41"));
    expect(load.calls).toBe(0);
    cleanup();

    // The module is there, but the browser has not read this picture yet.
    render(<AvatarChip person={{ id: 42, name: "B" }} />);
    expect(picture()).toBeNull();
    await finishLoad();
    expect(picture()?.getAttribute("src")).toBe(real.avatarImage("user-42"));
  });

  it("shows the initials when the generated picture cannot be drawn", async () => {
    render(<AvatarChip person={{ id: 1, name: "Ada" }} />);
    await finishLoad({
      ...real,
      avatarImage: () => {
        throw new Error("bad style");
      },
    });
    expect(chip().textContent).toBe("A");
  });
});
