import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { DescriptionView } from "./DescriptionView";

// Without Vitest's globals, Testing Library does not unmount between tests by itself.
afterEach(cleanup);

describe("DescriptionView", () => {
  it("shows the sanitised HTML when there is some", () => {
    const { container } = render(
      <DescriptionView
        task={{
          description: "ignored",
          description_html: '<b>Bold</b><img src=x onerror="alert(1)"><a href="https://e.com">site</a><a href="javascript:alert(1)">bad</a>',
        }}
      />,
    );
    expect(container.querySelector(".rich-text")?.innerHTML).toBe(
      '<b>Bold</b><a href="https://e.com" target="_blank" rel="noopener noreferrer">site</a><a>bad</a>',
    );
    expect(screen.queryByText("ignored")).toBeNull();
  });

  it("shows a plain description literally, markup included", () => {
    const { container } = render(
      <DescriptionView task={{ description: "<b>word</b>\n  two  spaces", description_html: null }} />,
    );
    const paragraph = container.querySelector("p");
    expect(paragraph?.textContent).toBe("<b>word</b>\n  two  spaces");
    expect(paragraph?.querySelector("b")).toBeNull();
    expect(paragraph?.className).toContain("rich-text");
  });

  it.each([
    ["null HTML", { description: "", description_html: null }],
    ["empty HTML", { description: "", description_html: "" }],
    ["no HTML field", { description: "" }],
  ])("shows nothing for an empty description with %s", (_case, task) => {
    const { container } = render(<DescriptionView task={task} />);
    expect(container.innerHTML).toBe("");
  });
});
