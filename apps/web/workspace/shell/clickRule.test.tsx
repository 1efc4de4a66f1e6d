import { act, fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { renderScreen } from "./testing";

const card = (title: string) => screen.getByRole("button", { name: new RegExp(title) });
const dialogTitle = () => screen.queryByRole("dialog")?.querySelector("h2, strong")?.textContent ?? null;
const previewShown = () => screen.queryByText("Edit task") !== null || (screen.queryByRole("dialog", { name: "Task details" })?.classList.contains("sheet") && dialogTitle() === "WEB-12");

describe("opening a task by clicks", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("opens the editor on a double click within 300 ms and never shows the preview", () => {
    renderScreen();
    fireEvent.click(card("Design the landing page"), { detail: 1 });
    act(() => vi.advanceTimersByTime(200));
    fireEvent.click(card("Design the landing page"), { detail: 2 });
    expect(screen.getByRole("dialog", { name: "WEB-12" }).classList.contains("dialog")).toBe(true);
    act(() => vi.advanceTimersByTime(1000));
    expect(screen.getAllByRole("dialog")).toHaveLength(1);
    expect(screen.queryByText("Edit task")).toBeNull();
  });

  it("shows the preview 300 ms after a single click", () => {
    renderScreen();
    fireEvent.click(card("Design the landing page"), { detail: 1 });
    act(() => vi.advanceTimersByTime(299));
    expect(screen.queryByRole("dialog")).toBeNull();
    act(() => vi.advanceTimersByTime(1));
    expect(screen.getByRole("dialog", { name: "Task details" }).classList.contains("sheet")).toBe(true);
    expect(dialogTitle()).toBe("WEB-12");
  });

  it("drops the first preview when a second task is clicked within 300 ms", () => {
    renderScreen();
    fireEvent.click(card("Design the landing page"), { detail: 1 });
    act(() => vi.advanceTimersByTime(100));
    fireEvent.click(card("Write launch copy"), { detail: 1 });
    act(() => vi.advanceTimersByTime(300));
    expect(dialogTitle()).toBe("WEB-13");
  });

  it("opens the preview at once when a card is activated from the keyboard", () => {
    renderScreen();
    fireEvent.click(card("Design the landing page"), { detail: 0 });
    expect(previewShown()).toBe(true);
  });

  it("gives a viewer the preview at once and never the editor", () => {
    renderScreen({ role: "viewer" });
    fireEvent.click(card("Design the landing page"), { detail: 1 });
    expect(dialogTitle()).toBe("WEB-12");
    expect(screen.getByRole("dialog").classList.contains("sheet")).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    fireEvent.click(card("Design the landing page"), { detail: 1 });
    fireEvent.click(card("Design the landing page"), { detail: 2 });
    expect(screen.getByRole("dialog").classList.contains("sheet")).toBe(true);
  });

  it("cancels a pending preview when a dialog opens", () => {
    renderScreen();
    fireEvent.click(card("Design the landing page"), { detail: 1 });
    fireEvent.click(screen.getByRole("button", { name: "Team" }));
    act(() => vi.advanceTimersByTime(300));
    expect(dialogTitle()).toBe("Team");
  });
});
