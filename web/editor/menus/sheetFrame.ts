/** Narrowest window that gets the slash popup rather than the bottom sheet. */
export const SLASH_POPUP_MIN_WIDTH = 640;
/** Space kept around the sheet. */
export const SHEET_MARGIN = 8;
/** A touch that moves further than this is a scroll, not a tap on an option. */
export const SHEET_TAP_SLOP_PX = 10;

/** True on phones and on touch-only devices: the slash menu is a bottom sheet there. */
export function isPhoneSlash(): boolean {
  const touchOnly = window.matchMedia?.("(hover: none) and (pointer: coarse)").matches ?? false;
  return window.innerWidth < SLASH_POPUP_MIN_WIDTH || touchOnly;
}

/** Where the sheet sits: above the keyboard, its toolbar and any bars at the bottom. */
export function sheetFrame(
  viewport: { height: number; offsetTop: number; innerHeight: number },
  toolbarTop: number | null,
  bottomInset = 0,
): { bottom: number; maxHeight: number } {
  let visibleBottom = viewport.offsetTop + viewport.height;
  if (toolbarTop !== null) visibleBottom = Math.min(visibleBottom, toolbarTop);
  if (bottomInset > 0) visibleBottom = Math.min(visibleBottom, viewport.innerHeight - bottomInset);
  return {
    bottom: Math.max(0, viewport.innerHeight - visibleBottom) + SHEET_MARGIN,
    maxHeight: Math.max(
      160,
      Math.floor(Math.min(visibleBottom - viewport.offsetTop - 16, viewport.height * 0.5 + 40)),
    ),
  };
}
