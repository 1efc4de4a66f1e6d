// A page with the description editor and view alone, for the tests in a real browser.
import { StrictMode, useState } from "react";
import { createRoot } from "react-dom/client";
import { DescriptionEditor, DescriptionView, type DescriptionFields, type DescriptionSource } from "../index";

declare global {
  interface Window {
    /** Every write-back of the editor, in order. */
    descriptionChanges: DescriptionFields[];
  }
}

const start: DescriptionSource = JSON.parse(new URLSearchParams(location.search).get("task") ?? '{"description":""}');
window.descriptionChanges = [];

function Harness() {
  const [task, setTask] = useState(start);
  return (
    <>
      <DescriptionEditor
        task={task}
        onChange={(fields) => {
          window.descriptionChanges.push(fields);
          setTask((current) => ({ ...current, ...fields }));
        }}
      />
      <section aria-label="Preview">
        <DescriptionView task={start} />
      </section>
    </>
  );
}

const root = document.getElementById("root");
if (root) {
  createRoot(root).render(
    <StrictMode>
      <Harness />
    </StrictMode>,
  );
}
