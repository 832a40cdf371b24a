/** Ancestors shown in full up to this many; a deeper page shows the first, "…" and the last two. */
export const MAX_FULL_TRAIL = 3;

/** The ancestors to show, root first, with the middle ones a deep page hides behind "…". */
export function breadcrumbTrail<T>(ancestors: readonly T[]): {
  first: T[];
  hidden: T[];
  last: T[];
} {
  if (ancestors.length <= MAX_FULL_TRAIL) return { first: [...ancestors], hidden: [], last: [] };
  return {
    first: ancestors.slice(0, 1),
    hidden: ancestors.slice(1, -2),
    last: ancestors.slice(-2),
  };
}
