const PAD = 0x3d; // "="

// One flag per ASCII code: set for the 64 characters of the standard alphabet.
const ALPHABET = new Uint8Array(128);
for (const char of "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/") {
  ALPHABET[char.charCodeAt(0)] = 1;
}

/**
 * Whether a text is standard padded base64: whole groups of four, the alphabet only, and at most
 * two "=" at the very end. One pass over the text, so any length up to the body limits is checked
 * in constant stack (a regular expression with a repeated group overflows on a few megabytes).
 */
export function isStandardBase64(text: string): boolean {
  const length = text.length;
  if (length % 4 !== 0) return false;
  let end = length;
  if (end > 0 && text.charCodeAt(end - 1) === PAD) end--;
  if (end > 0 && end === length - 1 && text.charCodeAt(end - 1) === PAD) end--;
  for (let i = 0; i < end; i++) {
    const code = text.charCodeAt(i);
    if (code >= 128 || ALPHABET[code] === 0) return false;
  }
  return true;
}

/** How many bytes a standard padded base64 text decodes to (the text is assumed to be valid). */
export function decodedLength(text: string): number {
  let padding = 0;
  if (text.endsWith("==")) padding = 2;
  else if (text.endsWith("=")) padding = 1;
  return (text.length / 4) * 3 - padding;
}

/** How long the standard padded base64 text of `bytes` bytes is. */
export function encodedLength(bytes: number): number {
  return Math.ceil(bytes / 3) * 4;
}

/** Decodes standard padded base64, or null for anything else (Node's decoder skips bad input). */
export function decodeBase64(text: unknown): Uint8Array | null {
  if (typeof text !== "string" || !isStandardBase64(text)) return null;
  return new Uint8Array(Buffer.from(text, "base64"));
}

/** Encodes bytes as standard padded base64. */
export function encodeBase64(bytes: Uint8Array): string {
  return Buffer.from(bytes.buffer, bytes.byteOffset, bytes.byteLength).toString("base64");
}
