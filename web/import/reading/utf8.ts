const REPLACEMENT = 0xfffd;
const PIECE = 8192;

/**
 * Decodes UTF-8 by the exact validity rules: no overlong forms, no surrogates, nothing above
 * U+10FFFF. An invalid sequence becomes U+FFFD (and decoding goes on with the next byte), or,
 * when `strict`, ends decoding with null.
 */
function decodeUtf8(bytes: Uint8Array, strict: boolean): string | null {
  const pieces: string[] = [];
  const units: number[] = [];
  const flush = (): void => {
    pieces.push(String.fromCharCode(...units));
    units.length = 0;
  };
  const push = (point: number): void => {
    if (point > 0xffff) {
      const offset = point - 0x10000;
      units.push(0xd800 + (offset >> 10), 0xdc00 + (offset & 0x3ff));
    } else units.push(point);
    if (units.length >= PIECE) flush();
  };
  let index = 0;
  while (index < bytes.length) {
    const lead = bytes[index] as number;
    if (lead < 0x80) {
      push(lead);
      index += 1;
      continue;
    }
    const length =
      lead >= 0xc2 && lead <= 0xdf
        ? 2
        : lead >= 0xe0 && lead <= 0xef
          ? 3
          : lead >= 0xf0 && lead <= 0xf4
            ? 4
            : 0;
    let point = length === 2 ? lead & 0x1f : length === 3 ? lead & 0x0f : lead & 0x07;
    let valid = length > 0 && index + length <= bytes.length;
    for (let next = 1; valid && next < length; next += 1) {
      const byte = bytes[index + next] as number;
      if (byte < 0x80 || byte > 0xbf) valid = false;
      else point = (point << 6) | (byte & 0x3f);
    }
    if (valid) {
      const minimum = length === 2 ? 0x80 : length === 3 ? 0x800 : 0x10000;
      valid = point >= minimum && point <= 0x10ffff && (point < 0xd800 || point > 0xdfff);
    }
    if (valid) {
      push(point);
      index += length;
    } else if (strict) {
      return null;
    } else {
      push(REPLACEMENT);
      index += 1;
    }
  }
  flush();
  return pieces.join("");
}

/** UTF-8 text with invalid sequences replaced by U+FFFD and without a leading byte-order mark. */
export function decodeText(bytes: Uint8Array): string {
  const start = bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf ? 3 : 0;
  return decodeUtf8(bytes.subarray(start), false) as string;
}

/** The UTF-8 text, or null when any sequence is invalid. */
export function decodeUtf8Strict(bytes: Uint8Array): string | null {
  return decodeUtf8(bytes, true);
}

/**
 * Repairs a name another tool stored as UTF-8 but that was read one character per byte. Names
 * with only ASCII, or with characters above U+00FF, are never changed.
 */
export function fixEntryName(name: string): string {
  let high = false;
  const bytes = new Uint8Array(name.length);
  for (let index = 0; index < name.length; index += 1) {
    const code = name.charCodeAt(index);
    if (code > 0xff) return name;
    if (code >= 0x80) high = true;
    bytes[index] = code;
  }
  if (!high) return name;
  return decodeUtf8Strict(bytes) ?? name;
}
