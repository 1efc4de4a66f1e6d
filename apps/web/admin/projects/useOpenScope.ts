import { useEffect, useState } from "react";
import { useShellActions, useWorkspace } from "../../workspace/shell";
import { isProjectScope, type Scope } from "../../workspace/tasks/scope";

/**
 * Opens a scope once the screen shows the snapshot that holds it. A save's
 * answer reaches the screen a moment after the save returns; choosing a new
 * project before then would meet the old snapshot, where it does not exist yet.
 */
export function useOpenScope(): (scope: Scope) => void {
  const { data } = useWorkspace();
  const { chooseScope } = useShellActions();
  const [wanted, setWanted] = useState<Scope | null>(null);
  useEffect(() => {
    if (wanted === null) return;
    if (!isProjectScope(wanted) || data.projects.some((project) => project.id === wanted)) chooseScope(wanted);
  }, [wanted, data.projects, chooseScope]);
  return setWanted;
}
