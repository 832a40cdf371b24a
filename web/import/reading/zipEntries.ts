import { Inflate } from "fflate";
import { ImportError } from "../../editor/import/importStats";
import { decodeUtf8Strict, fixEntryName } from "./utf8";

/** One entry of a ZIP archive as its central directory declares it. */
export interface ZipEntry {
  /** The name as stored (UTF-8 when flagged, else one character per byte). */
  storedName: string;
  /** The name with a mis-read UTF-8 name repaired. */
  name: string;
  compression: number;
  compressedSize: number;
  size: number;
  dataOffset: number;
}

const EOCD = 0x06054b50;
const EOCD64_LOCATOR = 0x07064b50;
const EOCD64 = 0x06064b50;
const CENTRAL = 0x02014b50;
const LOCAL = 0x04034b50;
const UTF8_FLAG = 0x800;
const MAX_COMMENT = 65535;
// Input is fed to the inflater in pieces, so that one piece can grow at most about a thousand
// times before its output is counted: a bomb is caught after megabytes, not gigabytes.
const INFLATE_PIECE = 16384;

function corrupt(): never {
  throw new ImportError("corrupt");
}

function u16(data: Uint8Array, at: number): number {
  if (at + 2 > data.length) corrupt();
  return (data[at] as number) | ((data[at + 1] as number) << 8);
}

function u32(data: Uint8Array, at: number): number {
  if (at + 4 > data.length) corrupt();
  return (
    ((data[at] as number) |
      ((data[at + 1] as number) << 8) |
      ((data[at + 2] as number) << 16) |
      ((data[at + 3] as number) << 24)) >>>
    0
  );
}

function u64(data: Uint8Array, at: number): number {
  return u32(data, at) + u32(data, at + 4) * 0x100000000;
}

function latin1(bytes: Uint8Array): string {
  let text = "";
  for (const byte of bytes) text += String.fromCharCode(byte);
  return text;
}

function findEnd(data: Uint8Array): number {
  const lowest = Math.max(0, data.length - 22 - MAX_COMMENT);
  for (let at = data.length - 22; at >= lowest; at -= 1) {
    if (u32(data, at) === EOCD) return at;
  }
  return corrupt();
}

/** Replaces 0xFFFFFFFF sizes and offsets with their values from the ZIP64 extra field. */
function zip64Values(
  data: Uint8Array,
  extraStart: number,
  extraEnd: number,
  values: number[],
): number[] {
  let at = extraStart;
  while (at + 4 <= extraEnd) {
    const id = u16(data, at);
    const length = u16(data, at + 2);
    if (id === 1) {
      let field = at + 4;
      return values.map((value) => {
        if (value !== 0xffffffff) return value;
        const wide = u64(data, field);
        field += 8;
        return wide;
      });
    }
    at += 4 + length;
  }
  return values;
}

/** The entries of a ZIP archive, read from its central directory; a damaged directory is "corrupt". */
export function listZipEntries(data: Uint8Array): ZipEntry[] {
  if (data.length < 22) {
    // Too short for an end record: only the start of an empty archive's end record holds nothing.
    if (data[2] === 0x05) return [];
    corrupt();
  }
  const end = findEnd(data);
  let count = u16(data, end + 10);
  let offset = u32(data, end + 16);
  if (end >= 20 && u32(data, end - 20) === EOCD64_LOCATOR) {
    const record = u64(data, end - 12);
    if (u32(data, record) === EOCD64) {
      count = u64(data, record + 32);
      offset = u64(data, record + 48);
    }
  }
  const entries: ZipEntry[] = [];
  for (let index = 0; index < count; index += 1) {
    if (u32(data, offset) !== CENTRAL) corrupt();
    const flags = u16(data, offset + 8);
    const compression = u16(data, offset + 10);
    const nameLength = u16(data, offset + 28);
    const extraLength = u16(data, offset + 30);
    const commentLength = u16(data, offset + 32);
    const nameStart = offset + 46;
    const extraStart = nameStart + nameLength;
    if (extraStart + extraLength > data.length) corrupt();
    const nameBytes = data.subarray(nameStart, extraStart);
    const [compressedSize, size, localOffset] = zip64Values(
      data,
      extraStart,
      extraStart + extraLength,
      [u32(data, offset + 20), u32(data, offset + 24), u32(data, offset + 42)],
    ) as [number, number, number];
    const storedName =
      flags & UTF8_FLAG ? (decodeUtf8Strict(nameBytes) ?? latin1(nameBytes)) : latin1(nameBytes);
    if (u32(data, localOffset) !== LOCAL) corrupt();
    const dataOffset = localOffset + 30 + u16(data, localOffset + 26) + u16(data, localOffset + 28);
    if (dataOffset + compressedSize > data.length) corrupt();
    entries.push({
      storedName,
      name: fixEntryName(storedName),
      compression,
      compressedSize,
      size,
      dataOffset,
    });
    offset = extraStart + extraLength + commentLength;
  }
  return entries;
}

/**
 * The bytes of one entry. Real output is counted as it is inflated: more than the entry declared
 * is "corrupt", and `budget` (bytes the caller still allows) running out is "too-large".
 */
export function extractZipEntry(
  data: Uint8Array,
  entry: ZipEntry,
  budget = Number.POSITIVE_INFINITY,
): Uint8Array {
  const raw = data.subarray(entry.dataOffset, entry.dataOffset + entry.compressedSize);
  if (entry.compression === 0) {
    if (raw.length !== entry.size) corrupt();
    if (raw.length > budget) throw new ImportError("too-large");
    return raw.slice();
  }
  if (entry.compression !== 8) corrupt();
  const out = new Uint8Array(entry.size);
  let written = 0;
  let overflow: "corrupt" | "too-large" | null = null;
  const inflater = new Inflate((chunk) => {
    if (overflow) return;
    if (written + chunk.length > entry.size) overflow = "corrupt";
    else if (written + chunk.length > budget) overflow = "too-large";
    else {
      out.set(chunk, written);
      written += chunk.length;
    }
  });
  try {
    for (let at = 0; at < raw.length && !overflow; at += INFLATE_PIECE) {
      const end = Math.min(raw.length, at + INFLATE_PIECE);
      inflater.push(raw.subarray(at, end), end === raw.length);
    }
  } catch {
    corrupt();
  }
  if (overflow) throw new ImportError(overflow);
  if (written !== entry.size) corrupt();
  return out;
}
