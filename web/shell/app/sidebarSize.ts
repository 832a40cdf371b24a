/** The narrowest sidebar. */
export const SIDEBAR_MIN_WIDTH = 200;
/** The widest sidebar on a large window. */
export const SIDEBAR_MAX_WIDTH = 480;
/** How far one arrow key press moves the sidebar edge. */
export const SIDEBAR_KEY_STEP = 16;

/** The widest sidebar for a window: 40% of it, between the minimum and 480 points. */
export function sidebarMaxWidth(windowWidth: number): number {
  return Math.max(SIDEBAR_MIN_WIDTH, Math.min(SIDEBAR_MAX_WIDTH, Math.floor(windowWidth * 0.4)));
}

/** A sidebar width kept within the window's limits and rounded to a whole point. */
export function clampSidebarWidth(width: number, windowWidth: number): number {
  const max = sidebarMaxWidth(windowWidth);
  const value = Number.isFinite(width) ? width : SIDEBAR_MIN_WIDTH;
  return Math.round(Math.min(max, Math.max(SIDEBAR_MIN_WIDTH, value)));
}
