import { useMemo } from "react";
import type { DescriptionSource } from "./fields";
import { descriptionDisplayHtml } from "./policy";
import "./richtext.css";

/** A task's description, read-only: its HTML when it has some, else its plain text. */
export function DescriptionView({ task }: { task: DescriptionSource }) {
  const html = task.description_html ?? "";
  const safeHtml = useMemo(() => (html === "" ? "" : descriptionDisplayHtml(html)), [html]);

  if (html !== "") {
    // The markup has just been through the description policy.
    return <div className="rich-text" dangerouslySetInnerHTML={{ __html: safeHtml }} />;
  }
  if (task.description !== "") {
    return <p className="rich-text rich-text--plain">{task.description}</p>;
  }
  return null;
}
