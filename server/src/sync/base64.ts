const STANDARD_BASE64 = /^(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?$/;

/** Decodes standard padded base64, or null for anything else (Node's decoder skips bad input). */
export function decodeBase64(text: unknown): Uint8Array | null {
  if (typeof text !== "string" || !STANDARD_BASE64.test(text)) return null;
  return new Uint8Array(Buffer.from(text, "base64"));
}

/** Encodes bytes as standard padded base64. */
export function encodeBase64(bytes: Uint8Array): string {
  return Buffer.from(bytes.buffer, bytes.byteOffset, bytes.byteLength).toString("base64");
}
