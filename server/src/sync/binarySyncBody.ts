import {
  type BinarySyncParts,
  encodeBinarySync as encodeBinarySyncBytes,
} from "../../../web/sync/binarySync.js";

export {
  BINARY_SYNC_TYPE,
  type BinarySyncParts,
  decodeBinarySync,
} from "../../../web/sync/binarySync.js";

/** Encodes a reply body as a Buffer, which the HTTP layer sends as bytes rather than as JSON. */
export function encodeBinarySync(parts: BinarySyncParts): Buffer {
  const bytes = encodeBinarySyncBytes(parts);
  return Buffer.from(bytes.buffer, bytes.byteOffset, bytes.byteLength);
}
