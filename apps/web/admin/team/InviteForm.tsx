import { Send } from "lucide-react";
import { useId, useState, type FormEvent } from "react";
import { messageOf } from "../../core/session";
import { useScope, useWorkspace } from "../../workspace/shell";
import { AddressChips } from "./AddressChips";
import { INVALID_LIST, isFixed, isSendable } from "./addresses";
import { commitText, EMPTY_BOX, type ChipBox } from "./chips";
import { inviteOutcome, SEND_FAILED } from "./outcome";

/**
 * E-mail invitations to one project. It sends through the save operation
 * itself and reports in its own lines, so the dialog stays open for retries.
 */
export function InviteForm() {
  const { data, save, inFlight } = useWorkspace();
  const { scopeProject } = useScope();
  const projects = data.projects;
  const [chosen, setChosen] = useState(() => scopeProject?.id ?? projects[0]?.id ?? 0);
  const [box, setBox] = useState<ChipBox>(EMPTY_BOX);
  const [status, setStatus] = useState("");
  const [error, setError] = useState("");
  const ids = { project: useId(), input: useId(), hint: useId() };
  // A project that left the snapshot while the dialog was open gives way to the first one.
  const project = projects.some((p) => p.id === chosen) ? chosen : (projects[0]?.id ?? 0);
  // The refusal of the list goes as soon as what it pointed at is fixed.
  const changeBox = (next: ChipBox) => {
    setBox(next);
    if (error === INVALID_LIST && isFixed(next.chips)) setError("");
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (inFlight) return;
    const { chips } = commitText(box.chips, box.input);
    setBox({ chips, input: "" });
    setStatus("");
    if (!isSendable(chips)) {
      setError(INVALID_LIST);
      return;
    }
    setError("");
    try {
      const outcome = inviteOutcome(await save("invite-project", { project, emails: chips }));
      setBox({ chips: outcome.chips, input: "" });
      setStatus(outcome.status);
      setError(outcome.error);
    } catch (failure) {
      setError(messageOf(failure, SEND_FAILED));
    }
  };

  return (
    <form className="team-section invite-form" aria-labelledby={ids.project + "-heading"} onSubmit={(event) => void submit(event)}>
      <h3 id={ids.project + "-heading"}>Invite to a project</h3>
      <label className="team-label" htmlFor={ids.project}>
        Project
      </label>
      <select
        id={ids.project}
        className="team-select"
        value={project}
        disabled={inFlight}
        onChange={(event) => {
          setChosen(Number(event.target.value));
          setStatus("");
          setError("");
        }}
      >
        {projects.map((p) => (
          <option key={p.id} value={p.id}>
            {p.name}
          </option>
        ))}
      </select>
      <label className="team-label" htmlFor={ids.input}>
        Email addresses
      </label>
      <AddressChips box={box} onChange={changeBox} disabled={inFlight} inputId={ids.input} hintId={ids.hint} />
      <p id={ids.hint} className="team-hint">
        Separate emails with commas. Guests can edit only invited projects. Links expire in 48 hours.
      </p>
      <button type="submit" className="button primary" disabled={inFlight || (box.chips.length === 0 && !box.input.trim())}>
        <Send size={15} aria-hidden="true" /> Send invitations
      </button>
      {/* Below the button, so an answer never moves it from under the pointer. */}
      <p className="team-status" role="status">
        {status.trim() ? status : null}
      </p>
      {error && (
        <p className="team-alert" role="alert">
          {error}
        </p>
      )}
    </form>
  );
}
