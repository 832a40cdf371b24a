/** Where the table of contents goes beside the text, and which heading is the reader's. */

/** Windows this narrow show no table of contents. */
export const TOC_HIDDEN_MAX = 640;
export const TOC_MIN_ROOM = 220;
export const TOC_MAX_WIDTH = 260;
/** A heading becomes the active one once its top is this close to the top of the view. */
export const TOC_ACTIVE_LINE = 140;

export type TocPlacement = { kind: "hidden" } | { kind: "list"; width: number } | { kind: "rail" };

/** A list when there is room beside the text, a rail of dashes when not, nothing on a phone. */
export function tocPlacement(
  windowWidth: number,
  rightEdge: number,
  contentRight: number,
): TocPlacement {
  if (windowWidth <= TOC_HIDDEN_MAX) return { kind: "hidden" };
  const room = rightEdge - contentRight - 24;
  if (room >= TOC_MIN_ROOM) return { kind: "list", width: Math.min(TOC_MAX_WIDTH, room - 8) };
  return { kind: "rail" };
}

/** The last heading whose top has passed the active line, else the first. */
export function activeHeading(tops: readonly number[]): number {
  if (tops.length === 0) return -1;
  let active = 0;
  tops.forEach((top, index) => {
    if (top <= TOC_ACTIVE_LINE) active = index;
  });
  return active;
}
