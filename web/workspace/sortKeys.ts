import { generateKeyBetween, generateNKeysBetween } from "fractional-indexing";

/** The key of the first page ever placed in an empty slot. */
export const FIRST_SORT_KEY = "a0";

// Keys written by other devices may be equal or malformed; the fractional index then throws,
// and callers fall back to renumbering rather than failing the user's edit.

/** A key between two keys (null for either open end), or null when the keys allow none. */
export function keyBetween(before: string | null, after: string | null): string | null {
  try {
    return generateKeyBetween(before, after);
  } catch {
    return null;
  }
}

/** `count` evenly spread keys between two keys, or null when the keys allow none. */
export function keysBetween(
  before: string | null,
  after: string | null,
  count: number,
): string[] | null {
  try {
    return generateNKeysBetween(before, after, count);
  } catch {
    return null;
  }
}

/** `count` keys after a key, starting from nothing when that key is unusable. */
export function keysAfter(last: string | null, count: number): string[] {
  return keysBetween(last, null, count) ?? keysBetween(null, null, count) ?? [];
}
