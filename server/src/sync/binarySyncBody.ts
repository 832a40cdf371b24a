import {
  type BinarySyncParts,
  encodeBinarySync as encodeBinarySyncBytes,
} from "../../../web/sync/binarySync.js";

// The server's one door to the binary body: the client's own decoder beside an encoder that
// answers with a Buffer, so no route reaches the client's same-named encoder by mistake.
// eslint-disable-next-line pagewell/no-reexport -- the pair is this module's purpose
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
