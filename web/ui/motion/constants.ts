/** Quick settle for things that appear or move into place. */
export const EASE_OUT = "cubic-bezier(0.23, 1, 0.32, 1)";
/** The drawer curve of sheets, screens and push navigation. */
export const EASE_DRAWER = "cubic-bezier(0.32, 0.72, 0, 1)";
/** Symmetric curve for highlights that fade. */
export const EASE_IN_OUT = "cubic-bezier(0.77, 0, 0.175, 1)";

/** A sheet rises. */
export const SHEET_OPEN_MS = 300;
/** A sheet falls. */
export const SHEET_CLOSE_MS = 250;
/** A backdrop fades in. */
export const DIM_IN_MS = 200;
/** Every movement becomes a fade of this length under reduced motion. */
export const FADE_MS = 100;
/** A phone screen slides up. */
export const SCREEN_OPEN_MS = 300;
/** A phone screen slides down. */
export const SCREEN_CLOSE_MS = 250;
/** Push navigation forward. */
export const PUSH_IN_MS = 300;
/** Push navigation back. */
export const PUSH_BACK_MS = 250;
/** The covered screen moves left by this share of its width. */
export const PUSH_PARALLAX = 0.3;
/** Press feedback in. */
export const PRESS_IN_MS = 100;
/** Press feedback out. */
export const PRESS_OUT_MS = 150;
/** The highlight of a newly added row fades over this time. */
export const NEW_ROW_FLASH_MS = 500;
/** Horizontal velocity above which a back swipe counts as a flick. */
export const BACK_FLICK_VELOCITY = 0.11;
/** Least gap in px above a sheet. */
export const SHEET_TOP_GAP = 8;
/** Backdrop colour behind sheets. */
export const DIM_COLOR = "rgba(0,0,0,0.4)";
