/** Work one frame of a long paste should take, by the pace of its frames so far. */
export const LANDING_FRAME_MS = 400;
/** A long paste lands in no more frames than this, however slowly its parts go in. */
export const MAX_LANDING_FRAMES = 24;
/** What a thousand characters of Markdown are taken to cost before a paste's own pace is known. */
const FIRST_GUESS_MS_PER_1000_CHARS = 8;

/** The share of a paste of `chars` characters to land in its first frame. */
export function firstLandingShare(chars: number, frameMs = LANDING_FRAME_MS): number {
  const guessMs = (chars / 1000) * FIRST_GUESS_MS_PER_1000_CHARS;
  return boundedShare(guessMs > 0 ? frameMs / guessMs : 1);
}

/**
 * The share of a paste to land in the next frame, from how long the last one took (`lastMs`) to
 * land its share (`lastShare`): as much as fits in a frame at that pace. Each frame costs the
 * window a paint of the page as it has grown, so the fewer frames the sooner all of it is in,
 * while a frame much over `frameMs` would keep the window from answering.
 */
export function nextLandingShare(
  lastMs: number,
  lastShare: number,
  frameMs = LANDING_FRAME_MS,
): number {
  if (lastShare <= 0) return boundedShare(0);
  return boundedShare((frameMs * lastShare) / Math.max(lastMs, 0.01));
}

function boundedShare(share: number): number {
  return Math.min(1, Math.max(1 / MAX_LANDING_FRAMES, share));
}
