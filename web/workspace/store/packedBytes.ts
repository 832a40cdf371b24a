/**
 * Bytes up to this size are kept as they are: deflating them saves little, and a stream per
 * value would cost more than reading the few bytes it saves.
 */
export const DEFLATE_ABOVE = 2048;

/** The bytes as kept at rest, and the form they are kept in: absent for the bytes themselves. */
export interface PackedBytes {
  bytes: Uint8Array;
  encoding?: "deflate";
}

async function throughStream(
  bytes: Uint8Array,
  stream: GenericTransformStream,
): Promise<Uint8Array> {
  const body = new Blob([bytes as Uint8Array<ArrayBuffer>]).stream().pipeThrough(stream);
  return new Uint8Array(await new Response(body).arrayBuffer());
}

/** The bytes in the form to keep them in: zlib, whose checksum catches a damaged value, above the threshold. */
export async function packBytes(bytes: Uint8Array): Promise<PackedBytes> {
  if (bytes.byteLength <= DEFLATE_ABOVE) return { bytes };
  return {
    bytes: await throughStream(bytes, new CompressionStream("deflate")),
    encoding: "deflate",
  };
}

/** The bytes a stored value holds in the form its `encoding` names, or null when they cannot be read back. */
export async function unpackBytes(
  bytes: Uint8Array,
  encoding: unknown,
): Promise<Uint8Array | null> {
  if (encoding === undefined) return bytes;
  if (encoding !== "deflate") return null;
  try {
    return await throughStream(bytes, new DecompressionStream("deflate"));
  } catch {
    return null;
  }
}
