import { afterEach, describe, expect, it, vi } from "vitest";
import { dismissNativeTooltip } from "./nativeTooltip";

describe("taking down a native tooltip", () => {
  afterEach(() => vi.restoreAllMocks());

  it("scrolls the page one pixel and back in the next frame, leaving it as it was", () => {
    // jsdom has no scrolling element of its own.
    const root = document.documentElement;
    Object.defineProperty(document, "scrollingElement", { configurable: true, value: root });
    const writes: number[] = [];
    Object.defineProperty(root, "scrollTop", { configurable: true, get: () => writes.at(-1) ?? 0, set: (value: number) => writes.push(value) });
    let frame: FrameRequestCallback = () => {};
    vi.spyOn(window, "requestAnimationFrame").mockImplementation((callback) => ((frame = callback), 1));
    document.documentElement.style.overflow = "clip";

    dismissNativeTooltip();
    expect(writes).toEqual([1]);
    expect(document.documentElement.style.overflow).toBe("hidden");
    expect(document.body.lastElementChild?.getAttribute("aria-hidden")).toBe("true");

    frame(0);
    expect(writes).toEqual([1, 0]);
    expect(document.documentElement.style.overflow).toBe("clip");
    expect(document.body.children).toHaveLength(0);
    delete (root as { scrollTop?: number }).scrollTop;
    delete (document as { scrollingElement?: Element }).scrollingElement;
  });
});
