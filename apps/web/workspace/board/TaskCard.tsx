import { Calendar, MessageSquare, SquareCheck } from "lucide-react";
import { memo, useEffect, useRef, useState } from "react";
import { AvatarChip } from "../../shared/avatars";
import { NeutralChip, PriorityFlag, StatusChip, TagChip } from "../chips";
import { dueLabel, isDueLate } from "../dates";
import { ProviderIcon } from "../shell";
import type { Task } from "../shell";
import { useCardActions } from "./actions";
import { CARD, type CardShape } from "./anatomy";
import { checkProgress } from "./card";
import { cardDetails, type CardSource } from "./cards";
import { CoverArt } from "./CoverArt";
import { linkedIssue } from "./lanes";
import { MoveMenu } from "./MoveMenu";

export interface TaskCardProps {
  task: Task;
  source: CardSource;
  /** List cards show the status chip and leave out the cover and the checklist bar. */
  list: boolean;
  /** Viewers neither drag nor move cards. */
  canMove: boolean;
  /** Set while a save runs: moving would only be refused. */
  moveDisabled: boolean;
  /** The lines the column counted on; 0 in a List row on a wide window, which is one line. */
  titleLines: CardShape["titleLines"] | 0;
  metaLines: CardShape["metaLines"] | 0;
  cover: number;
}

/** A task as a button: opens on click, drags to another lane, moves from its menu. */
export const TaskCard = memo(function TaskCard(props: TaskCardProps) {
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
  const { taskKey, provider, comments, group, pending } = cardDetails(task, props.source);
  const today = props.source.today;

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
          <span className="card-key">{taskKey}</span>
          {pending !== null && (
            <span className={`card-pending ${pending}`} title={pending === "stopped" ? "Not sent: open the waiting changes" : "Saved on this computer, waiting to be sent"}>
              {pending === "stopped" ? "Not sent" : "Waiting"}
            </span>
          )}
          {issue !== null && (
            <span className="card-issue">
              <ProviderIcon provider={provider ?? "github"} />
              {` #${issue}`}
            </span>
          )}
          <PriorityFlag className="card-flag" priority={task.priority} />
        </span>
        {art && !list && <CoverArt art={art} height={props.cover} />}
        <span className={`card-title${done ? " card-title-done" : ""}`} style={props.titleLines ? { WebkitLineClamp: props.titleLines, height: props.titleLines * CARD.titleLine } : undefined}>
          {task.title}
        </span>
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
        <span className="card-meta" style={props.metaLines ? { minHeight: metaHeight(props.metaLines) } : undefined}>
          {task.due && (
            <span className={`card-due${isDueLate(task.due, today, task.status) ? " card-due-late" : ""}`}>
              <Calendar size={13} aria-hidden />
              {dueLabel(task.due, today)}
            </span>
          )}
          {comments > 0 && (
            <span className="card-count" title="Comments">
              <MessageSquare size={13} aria-hidden />
              {comments}
            </span>
          )}
          {progress.total > 0 && (
            <span className="card-count" title="Checklist">
              <SquareCheck size={13} aria-hidden />
              {`${progress.done}/${progress.total}`}
            </span>
          )}
          <span className="card-people" role="group" aria-label={group.label}>
            {group.shown.length === 0 ? (
              <AvatarChip person={null} size="card" />
            ) : (
              group.shown.map((person, i) => <AvatarChip key={person?.id ?? `gone-${i}`} person={person} size="card" />)
            )}
            {group.more > 0 && <span className="avatar avatar-card av0 avatar-more">{`+${group.more}`}</span>}
          </span>
        </span>
      </button>
      {canMove && <MoveMenu task={task} disabled={props.moveDisabled} />}
    </div>
  );
});

const metaHeight = (lines: number) => CARD.metaRule + lines * CARD.metaLine + (lines - 1) * CARD.metaLineGap;
