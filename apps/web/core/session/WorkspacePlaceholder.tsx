import { useState } from "react";
import { BrandMark } from "./BrandMark";
import type { WorkspaceScreenProps } from "./types";
import { messageOf } from "./failures";

/** A plain first workspace screen until the real one is mounted in its place. */
export function WorkspacePlaceholder({ data, save, busy, offline }: WorkspaceScreenProps) {
  const [error, setError] = useState("");
  const signOut = () => {
    setError("");
    save("logout").catch((failure: unknown) => setError(messageOf(failure, "Unable to save changes.")));
  };
  return (
    <main className="workspace-placeholder">
      <header>
        <BrandMark />
        <button type="button" onClick={signOut} disabled={busy}>
          Sign out
        </button>
      </header>
      <h1>{data.space.name}</h1>
      <p>
        Signed in as {data.me.name} · {data.tasks.length} tasks in {data.projects.length} projects
      </p>
      {offline && <p role="status">Offline: showing the last loaded workspace.</p>}
      {error !== "" && <p role="alert">{error}</p>}
    </main>
  );
}
