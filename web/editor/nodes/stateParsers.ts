/** Parse rules shared by node states: each turns any stored value into a valid one. */

/** A text cut to `max` UTF-16 units; anything that is not a text reads as empty. */
export function parseCutText(max: number): (value: unknown) => string {
  return (value) => (typeof value === "string" ? value.slice(0, max) : "");
}

/** A finite number of 0 or more; anything else reads as 0. */
export function parseNonNegative(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) && value >= 0 ? value : 0;
}

/** Cuts a text to at most `max` code points, so no surrogate pair is split. */
export function cutCodePoints(text: string, max: number): string {
  const points = Array.from(text);
  return points.length <= max ? text : points.slice(0, max).join("");
}

/** Folds white-space runs to one space and trims. */
export function foldSpaces(text: string): string {
  return text.replace(/\s+/g, " ").trim();
}
