import { roundHalfUp } from "../roundHalfUp";

/** One step of the text-size preference. */
export interface TextSizeStep {
  label: string;
  short: string;
  scale: number;
}

/** The five text sizes; the preference stores the index. */
export const TEXT_SIZE_STEPS: readonly TextSizeStep[] = [
  { label: "Small", short: "S", scale: 0.9 },
  { label: "Default", short: "M", scale: 1 },
  { label: "Large", short: "L", scale: 1.12 },
  { label: "Larger", short: "XL", scale: 1.25 },
  { label: "Largest", short: "XXL", scale: 1.4 },
];

/** The step used when the preference follows the system. */
export const DEFAULT_TEXT_STEP = 1;
/** Editor body size on pointer layouts. */
export const EDITOR_BASE_PX_WIDE = 16;
/** Editor body size on touch layouts. */
export const EDITOR_BASE_PX_TOUCH = 17;

const MAX_STEP = TEXT_SIZE_STEPS.length - 1;

/** A finite number rounded into 0..4; anything else is the default step. */
export function clampStep(n: unknown): number {
  if (typeof n !== "number" || !Number.isFinite(n)) return DEFAULT_TEXT_STEP;
  return Math.min(MAX_STEP, Math.max(0, roundHalfUp(n)));
}

/** The scale factor of a step. */
export function scaleOfStep(step: number): number {
  return TEXT_SIZE_STEPS[clampStep(step)]?.scale ?? 1;
}

/** The step whose scale is closest; ties keep the step nearest the default. */
export function nearestStep(scale: number): number {
  if (!Number.isFinite(scale) || scale <= 0) return DEFAULT_TEXT_STEP;
  let best = DEFAULT_TEXT_STEP;
  let bestDistance = Math.abs(scaleOfStep(best) - scale);
  TEXT_SIZE_STEPS.forEach((step, index) => {
    const distance = Math.abs(step.scale - scale);
    if (distance < bestDistance) {
      best = index;
      bestDistance = distance;
    }
  });
  return best;
}

/** A size scaled and snapped to half pixels. */
export function scalePx(px: number, scale: number): number {
  return roundHalfUp(2 * px * scale) / 2;
}

/** A box grown by as much as one scaled line grows; never smaller than the box. */
export function growWithLine(box: number, line: number, scale: number): number {
  return Math.max(box, roundHalfUp(box + (scalePx(line, scale) - line)));
}

/** The editor's base font size for the layout and text scale. */
export function editorFontPx(touch: boolean, scale: number): number {
  return scalePx(touch ? EDITOR_BASE_PX_TOUCH : EDITOR_BASE_PX_WIDE, scale);
}

/** The step the system asks for; browsers expose none, so it is the default. */
export function systemTextStep(): number {
  return DEFAULT_TEXT_STEP;
}
