/** Below this width dialogs and pickers are bottom sheets. */
export const SHEET_BREAKPOINT = 640;
/** Below this width the phone layout and touch sizes apply. */
export const WIDE_BREAKPOINT = 768;

/** Whether a window of this width uses the phone layout. */
export function isPhoneLayout(width: number, breakpoint = WIDE_BREAKPOINT): boolean {
  return width < breakpoint;
}

/** The web's rule for touch sizes: the phone layout. */
export function touchSizesOn(width: number, breakpoint = WIDE_BREAKPOINT): boolean {
  return isPhoneLayout(width, breakpoint);
}

/** Whether touch sizes apply: always on native platforms, by width on the web. */
export function usesTouchSizes(
  platform: string,
  width: number,
  breakpoint = WIDE_BREAKPOINT,
): boolean {
  return platform !== "web" || touchSizesOn(width, breakpoint);
}
