import { Calendar, MessageSquare, SquareCheck } from "lucide-react";
import { memo, useEffect, useRef, useState } from "react";
import { AvatarChip } from "../../admin/avatars";
import { NeutralChip, PriorityFlag, StatusChip, TagChip } from "../chips";
import { dueLabel, isDueLate } from "../dates";
import { ProviderIcon } from "../shell";
import type { Member, Task } from "../shell";
import { useCardActions } from "./actions";
import { checkProgress } from "./card";
import { CoverArt } from "./CoverArt";
import { linkedIssue } from "./lanes";
import { MoveMenu } from "./MoveMenu";
import { sameValue } from "./same";


export interface TaskCardProps {
  task: Task;
  taskKey: string;
  /** Git provider of the task's project, for the issue marker. */
  provider: string | null;
  comments: number;
  people: (Member | null)[];
  more: number;
  peopleLabel: string;
  today: string;
  /** List cards show the status chip and leave out the cover and the checklist bar. */
  list: boolean;
  /** Viewers neither drag nor move cards. */
  canMove: boolean;
  /** Set while a save runs: moving would only be refused. */
  moveDisabled: boolean;
}

function TaskCardView(props: TaskCardProps) {
  const { task, list, canMove } = props;
  const actions = useCardActions();
  const button = useRef<HTMLButtonElement>(null);
  const [dragging, setDragging] = useState(false);

  useEffect(() => {
    if (actions.claimFocus(task.id)) button.current?.focus();
  }, [actions, task.id]);

  const done = task.status === "Done";
  const art = typeof task.art === "string" && task.art !== "" ? task.art : null;
  const sync = typeof task.sync === "string" && task.sync !== "" && task.sync !== "synced" ? task.sync : null;
  const showBadges = list || task.tag !== "" || sync !== null;
  const progress = checkProgress(task.checks);
  const issue = linkedIssue(task);

  return (
    <div className={`card-shell${dragging ? " dragging" : ""}`} data-task-id={task.id}>
      <button
        ref={button}
        type="button"
        className={`task-card${list ? " task-card-row" : ""}`}
        draggable={canMove}
        onClick={(event) => actions.open(task, event.detail)}
        onDragStart={(event) => {
          actions.dragStart(task, event);
          setDragging(true);
        }}
        onDragEnd={() => setDragging(false)}
      >
        <span className="card-top">
          <span className="card-key">{props.taskKey}</span>
          {issue !== null && (
            <span className="card-issue">
              <ProviderIcon provider={props.provider ?? "github"} />
              {` #${issue}`}
            </span>
          )}
          <PriorityFlag className="card-flag" priority={task.priority} />
        </span>
        {art && !list && <CoverArt art={art} />}
        <span className={`card-title${done ? " card-title-done" : ""}`}>{task.title}</span>
        {showBadges && (
          <span className="card-badges">
            {task.tag !== "" && <TagChip tag={task.tag} />}
            {sync && <NeutralChip text={sync} />}
            {list && <StatusChip status={task.status} />}
          </span>
        )}
        {progress.total > 0 && !list && (
          <span className="card-bar" data-percent={progress.percent}>
            <span className="card-bar-fill" style={{ width: `${progress.percent}%` }} />
          </span>
        )}
        <span className="card-meta">
          {task.due && (
            <span className={`card-due${isDueLate(task.due, props.today, task.status) ? " card-due-late" : ""}`}>
              <Calendar size={13} aria-hidden />
              {dueLabel(task.due, props.today)}
            </span>
          )}
          {props.comments > 0 && (
            <span className="card-count" title="Comments">
              <MessageSquare size={13} aria-hidden />
              {props.comments}
            </span>
          )}
          {progress.total > 0 && (
            <span className="card-count" title="Checklist">
              <SquareCheck size={13} aria-hidden />
              {`${progress.done}/${progress.total}`}
            </span>
          )}
          <span className="card-people" role="group" aria-label={props.peopleLabel}>
            {props.people.length === 0 ? (
              <AvatarChip person={null} size="card" />
            ) : (
              props.people.map((person, i) => <AvatarChip key={person?.id ?? `gone-${i}`} person={person} size="card" />)
            )}
            {props.more > 0 && <span className="avatar avatar-card av0 avatar-more">{`+${props.more}`}</span>}
          </span>
        </span>
      </button>
      {canMove && <MoveMenu task={task} disabled={props.moveDisabled} />}
    </div>
  );
}

function samePerson(a: Member | null, b: Member | null): boolean {
  if (a === b) return true;
  if (!a || !b) return false;
  return a.id === b.id && a.name === b.name && a.avatar_url === b.avatar_url && a.avatar_seed === b.avatar_seed;
}

function sameCard(a: TaskCardProps, b: TaskCardProps): boolean {
  return (
    a.taskKey === b.taskKey &&
    a.provider === b.provider &&
    a.comments === b.comments &&
    a.more === b.more &&
    a.peopleLabel === b.peopleLabel &&
    a.today === b.today &&
    a.list === b.list &&
    a.canMove === b.canMove &&
    a.moveDisabled === b.moveDisabled &&
    a.people.length === b.people.length &&
    a.people.every((person, i) => samePerson(person, b.people[i] ?? null)) &&
    sameValue(a.task, b.task)
  );
}

/** A task as a button: opens on click, drags to another lane, moves from its menu. */
export const TaskCard = memo(TaskCardView, sameCard);
