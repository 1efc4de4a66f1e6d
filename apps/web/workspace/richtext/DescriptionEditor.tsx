import { useEffect, useEffectEvent, useRef, useState } from "react";
import type Squire from "squire-rte";
import { createDescriptionEditor, guardEditingArea, renderedText } from "./area";
import { descriptionFields, type DescriptionFields, type DescriptionSource } from "./fields";
import { activeFormats, toggleFormat, type FormatTag } from "./formats";
import { FormattingToolbar } from "./FormattingToolbar";
import { LinkBar } from "./LinkBar";
import { plainToHtml } from "./plain";
import "./richtext.css";

type Props = {
  /** The working copy; its description is loaded once, when the editor opens. */
  task: DescriptionSource;
  disabled?: boolean;
  /** Receives both description fields on every change. */
  onChange: (fields: DescriptionFields) => void;
};

const NO_FORMATS: ReadonlySet<FormatTag> = new Set();

/** The rich-text description editor: toolbar, link bar and editing area. */
export function DescriptionEditor({ task, disabled = false, onChange }: Props) {
  const areaRef = useRef<HTMLDivElement>(null);
  const editorRef = useRef<Squire | null>(null);
  const [initial] = useState(task);
  const [formats, setFormats] = useState(NO_FORMATS);
  // 0 while the link bar is closed; each opening counts up, so that a bar opened again with
  // Ctrl+K starts empty and takes the focus anew.
  const [linkBar, setLinkBar] = useState(0);
  const openLinkBar = () => setLinkBar((n) => n + 1);

  const emitChange = useEffectEvent(onChange);

  useEffect(() => {
    const area = areaRef.current;
    if (!area) return;
    const unguard = guardEditingArea(area, () => setLinkBar((n) => n + 1));
    const editor = createDescriptionEditor(area);
    editor.setHTML(initial.description_html ? initial.description_html : plainToHtml(initial.description));
    const refresh = () => setFormats(activeFormats(editor));
    editor.addEventListener("pathChange", refresh);
    editor.addEventListener("input", () => {
      emitChange(descriptionFields(renderedText(area), editor.getHTML()));
      refresh();
    });
    editorRef.current = editor;
    return () => {
      editorRef.current = null;
      editor.destroy();
      unguard();
    };
  }, [initial]);

  useEffect(() => {
    areaRef.current?.setAttribute("contenteditable", disabled ? "false" : "true");
  }, [disabled]);

  // The focus goes back into the editing area first, which restores its selection.
  const run = (action: (editor: Squire) => void) => {
    const editor = editorRef.current;
    if (!editor) return;
    editor.focus();
    action(editor);
  };

  const closeLinkBar = () => {
    setLinkBar(0);
    editorRef.current?.focus();
  };

  return (
    <div className={`description-editor${disabled ? " description-editor--disabled" : ""}`}>
      <FormattingToolbar
        formats={formats}
        disabled={disabled}
        onToggle={(toggle) => run((editor) => toggleFormat(editor, toggle))}
        onInsertLink={openLinkBar}
        onRemoveLink={() => run((editor) => editor.removeLink())}
        onClearFormatting={() => run((editor) => editor.removeAllFormatting())}
        onUndo={() => run((editor) => editor.undo())}
        onRedo={() => run((editor) => editor.redo())}
      />
      {linkBar > 0 && (
        <LinkBar
          key={linkBar}
          disabled={disabled}
          onApply={(address) => {
            run((editor) => editor.makeLink(address));
            setLinkBar(0);
          }}
          onClose={closeLinkBar}
        />
      )}
      <div className="description-editor__body">
        {task.description === "" && (
          <div className="description-editor__placeholder" aria-hidden="true">
            Add a description…
          </div>
        )}
        <div
          ref={areaRef}
          className="rich-text description-editor__area"
          role="textbox"
          aria-multiline="true"
          aria-label="Description"
          aria-placeholder="Add a description…"
          aria-disabled={disabled || undefined}
        />
      </div>
    </div>
  );
}
