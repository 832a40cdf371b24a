import {
  FILE_NAME_MAX_BYTES,
  cutWholeGraphemes,
  utf8Length,
} from "../../editor/export/exportFileName";

/** Longest name of an archive file or folder before its extension, in code points. */
export const MAX_NAME_CHARS = 80;

// The largest number a name set can append: an archive holds at most 65,535 entries.
const COUNTER_SUFFIX_BYTES = utf8Length(" (65535)");

// Characters that Windows, macOS or Linux refuse in a name, and the controls and line
// separators that confuse archive tools and terminals.
// eslint-disable-next-line no-control-regex
const FORBIDDEN_RUN_RE = /[\\/:*?"<>|\u0000-\u001f\u007f\u0085\u2028\u2029]+/g;
const RESERVED_DEVICE_RE = /^(con|prn|aux|nul|com[0-9]|lpt[0-9])$/i;
const MEDIA_EXTENSION_RE = /^[a-z0-9]{1,8}$/;

const MEDIA_EXTENSIONS: Readonly<Record<string, string>> = {
  "image/jpeg": "jpg",
  "image/png": "png",
  "image/gif": "gif",
  "image/webp": "webp",
  "image/avif": "avif",
  "image/svg+xml": "svg",
  "image/heic": "heic",
  "video/mp4": "mp4",
  "video/quicktime": "mov",
  "video/webm": "webm",
  "audio/mpeg": "mp3",
  "audio/mp4": "m4a",
  "audio/aac": "aac",
  "audio/wav": "wav",
  "audio/webm": "weba",
  "audio/ogg": "ogg",
  "application/pdf": "pdf",
};

/**
 * A name every common file system and unzip program accepts. Beside the 80 code points, the
 * name keeps within 255 UTF-8 bytes together with its extension and any " (N)" a name set adds.
 */
export function safeName(text: string, fallback = "Untitled", extension = ""): string {
  const byteBudget =
    FILE_NAME_MAX_BYTES - COUNTER_SUFFIX_BYTES - (extension ? utf8Length(`.${extension}`) : 0);
  const cleaned = text
    .normalize("NFC")
    .replace(FORBIDDEN_RUN_RE, " ")
    .replace(/\s+/g, " ")
    .trim()
    .replace(/^[.\s]+/, "");
  const cut = cutWholeGraphemes(cleaned, MAX_NAME_CHARS, byteBudget).replace(/[.\s]+$/, "");
  const name = cut || fallback;
  return RESERVED_DEVICE_RE.test(name) ? `${name}_` : name;
}

/** The names taken in one folder, compared without letter case. */
export class NameSet {
  private readonly taken = new Set<string>();

  constructor(initial: readonly string[] = []) {
    for (const name of initial) this.taken.add(name.toLowerCase());
  }

  /**
   * Takes a free name, appending " (2)", " (3)"… as needed. With an extension the file name and
   * the bare name are both reserved, so a page's file and its sub-page folder never collide.
   */
  claim(name: string, extension?: string): string {
    const isFree = (candidate: string) =>
      !this.taken.has(candidate.toLowerCase()) &&
      (extension === undefined || !this.taken.has(`${candidate}.${extension}`.toLowerCase()));
    let chosen = name;
    for (let counter = 2; !isFree(chosen); counter += 1) chosen = `${name} (${counter})`;
    this.taken.add(chosen.toLowerCase());
    if (extension !== undefined) this.taken.add(`${chosen}.${extension}`.toLowerCase());
    return chosen;
  }
}

/** The base and extension a media item is stored under in the archive's media folder. */
export function mediaFileName(
  filename: string,
  mime: string,
  mediaId: string,
): { base: string; ext: string } {
  const lastPart = filename.split(/[\\/]/).pop() ?? "";
  const dot = lastPart.lastIndexOf(".");
  const hasExtension = dot > 0;
  const rawBase = hasExtension ? lastPart.slice(0, dot) : lastPart;
  const rawExt = hasExtension ? lastPart.slice(dot + 1).toLowerCase() : "";
  const ext = MEDIA_EXTENSION_RE.test(rawExt)
    ? rawExt
    : (MEDIA_EXTENSIONS[mime.toLowerCase()] ?? "bin");
  return { base: safeName(rawBase, mediaId.slice(0, 8), ext), ext };
}

/** The path from a folder to an archive path, with ".." for each folder not shared. */
export function relativePath(fromFolder: string, toPath: string): string {
  const from = fromFolder === "" ? [] : fromFolder.split("/");
  const to = toPath.split("/");
  let shared = 0;
  while (shared < from.length && shared < to.length - 1 && from[shared] === to[shared]) shared += 1;
  return [...from.slice(shared).map(() => ".."), ...to.slice(shared)].join("/");
}

/** Percent-encodes each segment so the link survives Markdown and URL parsers alike. */
export function encodePath(path: string): string {
  return path
    .split("/")
    .map((segment) =>
      segment === ".."
        ? segment
        : encodeURIComponent(segment).replace(
            /[()'!*]/g,
            (character) => `%${character.charCodeAt(0).toString(16).toUpperCase()}`,
          ),
    )
    .join("/");
}
