/**
 * The binary form of a sync exchange: updates travel as raw bytes instead of base64 in JSON.
 * Layout, integers unsigned 32-bit big-endian: the four bytes "PWS1", then three sections of
 * length and bytes: a UTF-8 JSON header ({derived?} asked, {seq} answered), the state vector and
 * the update. The sections fill the body exactly.
 */
export const BINARY_SYNC_TYPE = "application/octet-stream";

const MAGIC = [0x50, 0x57, 0x53, 0x31]; // "PWS1"

/** The sections of a binary sync body. */
export interface BinarySyncParts {
  header: Record<string, unknown>;
  stateVector: Uint8Array;
  update: Uint8Array;
}

/** Encodes the sections into one body. */
export function encodeBinarySync(parts: BinarySyncParts): Uint8Array<ArrayBuffer> {
  const sections = [
    new TextEncoder().encode(JSON.stringify(parts.header)),
    parts.stateVector,
    parts.update,
  ];
  const body = new Uint8Array(
    MAGIC.length + sections.reduce((sum, part) => sum + 4 + part.byteLength, 0),
  );
  const view = new DataView(body.buffer);
  body.set(MAGIC, 0);
  let offset = MAGIC.length;
  for (const part of sections) {
    view.setUint32(offset, part.byteLength);
    body.set(part, offset + 4);
    offset += 4 + part.byteLength;
  }
  return body;
}

/** Reads a binary sync body, or null when it is not one (wrong magic, lengths, or header). */
export function decodeBinarySync(body: Uint8Array): BinarySyncParts | null {
  if (body.byteLength < MAGIC.length || MAGIC.some((byte, i) => body[i] !== byte)) return null;
  const view = new DataView(body.buffer, body.byteOffset, body.byteLength);
  let offset = MAGIC.length;
  const section = (): Uint8Array | null => {
    if (offset + 4 > body.byteLength) return null;
    const length = view.getUint32(offset);
    offset += 4;
    if (length > body.byteLength - offset) return null;
    offset += length;
    return body.subarray(offset - length, offset);
  };
  const headerBytes = section();
  const stateVector = section();
  const update = section();
  if (!headerBytes || !stateVector || !update || offset !== body.byteLength) return null;
  let header: unknown;
  try {
    header = JSON.parse(new TextDecoder().decode(headerBytes));
  } catch {
    return null;
  }
  if (typeof header !== "object" || header === null || Array.isArray(header)) return null;
  return { header: header as Record<string, unknown>, stateVector, update };
}
