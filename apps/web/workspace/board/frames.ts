/** How many cards a lane mounts for its first screen, and how many more beyond it. */
export interface LaneFill {
  screen: number;
  beyond: number;
}

export interface FillPlan {
  /** The frame in which each lane shows its first screen of cards. */
  screen: number[];
  /** The frame in which the cards beyond each lane's first screen join. */
  beyond: number[];
  frames: number;
}

/**
 * Spreads a board's first cards over its first frames: the browser's style, layout
 * and paint of a card cost far more than its render, and a screenful of cards in one
 * frame held the thread for longer than a frame should. Lanes fill in order, every
 * first screen before any card beyond one, at most `first` cards in the first frame
 * (which draws the rest of the screen too) and `budget` in each later one. A step
 * larger than its frame's budget takes that frame alone, and an empty lane is there
 * from the first frame.
 */
export function fillPlan(lanes: readonly LaneFill[], first: number, budget: number): FillPlan {
  let frame = 0;
  let used = 0;
  const place = (cards: number) => {
    if (cards === 0) return 0;
    if (used > 0 && used + cards > (frame === 0 ? first : budget)) {
      frame += 1;
      used = 0;
    }
    used += cards;
    return frame;
  };
  const screen = lanes.map((lane) => place(lane.screen));
  // A lane with nothing beyond its first screen is whole with its first screen.
  const beyond = lanes.map((lane, i) => (lane.beyond === 0 ? screen[i]! : place(lane.beyond)));
  return { screen, beyond, frames: frame + 1 };
}
