import { Check } from "lucide-react";
import { useId, useState, type FormEvent } from "react";
import type { Snapshot } from "../../core/records";
import { useShellActions, useWorkspace } from "../../workspace/shell";
import { MY_TASKS } from "../../workspace/tasks/scope";
import { TextField } from "../forms";
import { RepositoryPicker } from "../git";
import { CODE_HINT, CODE_MAX, CODE_PATTERN, effectiveCode, isValidCode, typedCode } from "./code";
import { SWATCHES } from "./colors";
import { EMPTY_FORM, NAME_MAX, canSubmit, nameAfterPick, projectPayload, type ProjectForm, type RepositoryChoice } from "./form";
import { GitChoices } from "./GitChoices";
import { useOpenScope } from "./useOpenScope";
import "./projects.css";

/** The body of the dialog "New project": name, code, colour and, for owners, a repository. */
export function NewProjectDialog() {
  const { data, busy, isOwner } = useWorkspace();
  const { runAction, openDialog } = useShellActions();
  const openScope = useOpenScope();
  const colorLabel = useId();
  const [form, setForm] = useState<ProjectForm>(EMPTY_FORM);
  // Set once a submission was refused, so the code's hint shows only when it matters.
  const [tried, setTried] = useState(false);
  const code = effectiveCode(form.code, form.name);
  const update = (fields: Partial<ProjectForm>) => setForm((current) => ({ ...current, ...fields }));

  const pick = (choice: RepositoryChoice) =>
    setForm((current) => ({ ...current, name: nameAfterPick(current.name, current.git.chosen, choice), git: { ...current.git, chosen: choice } }));

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (!canSubmit(form, busy)) return;
    if (!isValidCode(code)) return setTried(true);
    void runAction("project", { ...projectPayload(form, data.connected) }, (answer) => openScope((answer as Snapshot).projects[0]?.id ?? MY_TASKS));
  };

  return (
    <form className="admin-form new-project" onSubmit={submit}>
      <TextField
        label="Project name"
        required
        autoFocus
        maxLength={NAME_MAX}
        placeholder="Website redesign"
        value={form.name}
        onChange={(event) => update({ name: event.target.value })}
      />
      <TextField
        label="Project code"
        required
        maxLength={CODE_MAX}
        placeholder="WEB"
        pattern={CODE_PATTERN}
        title={CODE_HINT}
        autoComplete="off"
        spellCheck={false}
        hint={tried && !isValidCode(code) ? CODE_HINT : null}
        value={code}
        onChange={(event) => {
          // Capitals go into the field at once, with the caret where it was.
          const input = event.currentTarget;
          const typed = typedCode(input.value);
          if (typed !== input.value) {
            const { selectionStart, selectionEnd } = input;
            input.value = typed;
            input.setSelectionRange(selectionStart, selectionEnd);
          }
          update({ code: typed });
        }}
        onInvalid={(event) => {
          // The hint under the field says why; the browser's own bubble would repeat it.
          event.preventDefault();
          event.currentTarget.focus();
          setTried(true);
        }}
      />
      <div className="admin-field">
        <span className="admin-label" id={colorLabel}>
          Color
        </span>
        <div className="swatches" role="group" aria-labelledby={colorLabel}>
          {SWATCHES.map((color) => (
            <button
              key={color}
              type="button"
              className="swatch"
              style={{ background: color }}
              aria-label={color}
              aria-pressed={form.color === color}
              onClick={() => update({ color })}
            >
              {form.color === color && <Check size={15} strokeWidth={3} aria-hidden="true" />}
            </button>
          ))}
        </div>
      </div>
      {isOwner && (
        <GitChoices
          git={form.git}
          onChange={(git) => update({ git })}
          onPick={pick}
          snapshot={data}
          openIntegrations={() => openDialog("Integrations")}
          picker={({ chosen, choose }) => (
            <RepositoryPicker
              space={data.space.id}
              chosen={chosen}
              choose={choose}
              clear={() => setForm((current) => ({ ...current, git: { ...current.git, chosen: null } }))}
            />
          )}
        />
      )}
      <div className="dialog-actions">
        <button type="submit" className="button primary" disabled={!canSubmit(form, busy)}>
          Create project
        </button>
      </div>
    </form>
  );
}
