import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { StatusChip } from "./StatusChip";
import { TagChip } from "./TagChip";

afterEach(cleanup);

describe("StatusChip", () => {
  it.each([
    ["Done", "done", "#28ad82"],
    ["In Progress", "clock", "#4385ea"],
    ["In Review", "clock", "#ef9b39"],
    ["To Do", "open", "#8e98aa"],
    ["Backlog", "open", "#858699"],
    ["Blocked", "open", "#da606d"],
  ])("shows %s with the %s icon in its tone", (status, icon, tone) => {
    const { container } = render(<StatusChip status={status} />);
    expect(screen.getByText(status)).toBeTruthy();
    const svg = container.querySelector("svg")!;
    expect(svg.dataset.icon).toBe(icon);
    expect(svg.getAttribute("stroke")).toBe(tone);
  });
});

describe("TagChip", () => {
  it.each([
    ["Design", "tag-1"],
    ["Backend", "tag-2"],
    ["Frontend", "tag-3"],
    ["QA", "tag-4"],
    ["Bug", "tag-5"],
    ["Content", "tag-6"],
    ["design", "tag-0"],
    ["Research", "tag-0"],
  ])("tints %s with %s", (tag, tint) => {
    render(<TagChip tag={tag} />);
    expect(screen.getByText(tag).className).toContain(tint);
  });
});
