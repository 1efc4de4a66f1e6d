import { useState } from "react";
import { readStars, toggleStar as toggled, writeStars } from "./stars";

/** The starred projects of one workspace, kept in the page's storage. */
export interface Stars {
  stars: number[];
  toggleStar(projectId: number): void;
}

export function useStars(spaceId: number, storage?: Storage): Stars {
  const [stars, setStars] = useState(() => readStars(spaceId, storage));
  return {
    stars,
    toggleStar(projectId) {
      const next = toggled(stars, projectId);
      setStars(next);
      writeStars(spaceId, next, storage);
    },
  };
}
