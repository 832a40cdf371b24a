import { encodedLength } from "./base64.js";

/**
 * Room in a sync request or live frame beyond its update: the state vector, derived text of up
 * to two times 2 Mi characters in UTF-8, and the JSON around them.
 */
const BODY_ALLOWANCE = 16 * 1024 * 1024;

/** The error code of an update over the limit, in a 413 body and in a live "error" frame. */
export const TOO_LARGE_CODE = "too_large";

/**
 * Largest sync request body or live frame for an update limit. An update of the limit fits in
 * either form (base64 in JSON is the larger), so one just over it is still read and answered
 * with the error code rather than cut off.
 */
export function bodyLimitFor(updateLimit: number): number {
  return encodedLength(updateLimit) + BODY_ALLOWANCE;
}

function sizeText(bytes: number): string {
  const MB = 1024 * 1024;
  if (bytes >= MB) return `${Math.round((bytes / MB) * 10) / 10} MB`;
  if (bytes >= 1024) return `${Math.round((bytes / 1024) * 10) / 10} KB`;
  return `${bytes} bytes`;
}

/** What the user reads about a page whose update is over the limit. */
export function tooLargeMessage(updateLimit: number): string {
  return `This page is too large to sync: the server takes at most ${sizeText(updateLimit)} of it at a time. Move part of it to another page.`;
}
