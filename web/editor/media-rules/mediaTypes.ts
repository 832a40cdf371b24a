/** MIME and size rules shared by every place that accepts media. */

/** Largest upload when the server sets no limit (50 MiB). */
export const DEFAULT_MAX_BYTES = 52_428_800;

/** Upload limits per kind until the server's media configuration says otherwise. */
export const DEFAULT_MEDIA_LIMITS = {
  image: DEFAULT_MAX_BYTES,
  audio: DEFAULT_MAX_BYTES,
  video: 524_288_000,
  file: DEFAULT_MAX_BYTES,
} as const;

/** The SVG image type. */
export const SVG_MIME = "image/svg+xml";

/** Largest SVG image accepted (1 MiB). */
export const SVG_MAX_BYTES = 1_048_576;

/** Image types shown as images. */
export const IMAGE_MIMES: readonly string[] = [
  "image/jpeg",
  "image/png",
  "image/webp",
  "image/gif",
  "image/avif",
  "image/heic",
  "image/heif",
  SVG_MIME,
];

/** Video types played as video. */
export const VIDEO_MIMES: readonly string[] = ["video/mp4", "video/webm", "video/quicktime"];

/** Audio types played as audio. */
export const AUDIO_MIMES: readonly string[] = [
  "audio/mpeg",
  "audio/mp3",
  "audio/mp4",
  "audio/x-m4a",
  "audio/m4a",
  "audio/aac",
  "audio/ogg",
  "audio/webm",
  "audio/wav",
  "audio/x-wav",
  "audio/wave",
];

const MIME_BY_EXTENSION: Readonly<Record<string, string>> = {
  jpg: "image/jpeg",
  jpeg: "image/jpeg",
  png: "image/png",
  webp: "image/webp",
  gif: "image/gif",
  avif: "image/avif",
  heic: "image/heic",
  heif: "image/heif",
  svg: SVG_MIME,
  mp4: "video/mp4",
  m4v: "video/mp4",
  webm: "video/webm",
  mov: "video/quicktime",
  mp3: "audio/mpeg",
  m4a: "audio/mp4",
  aac: "audio/aac",
  ogg: "audio/ogg",
  oga: "audio/ogg",
  opus: "audio/ogg",
  wav: "audio/wav",
  pdf: "application/pdf",
  txt: "text/plain",
  md: "text/markdown",
  csv: "text/csv",
  json: "application/json",
  zip: "application/zip",
  docx: "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
  xlsx: "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
  pptx: "application/vnd.openxmlformats-officedocument.presentationml.presentation",
  html: "text/html",
  htm: "text/html",
  exe: "application/x-msdownload",
};

function bareMime(mime: string): string {
  return (mime.split(";")[0] ?? "").trim().toLowerCase();
}

/** The given type lower-cased, or the type that the file name's extension suggests. */
export function guessMime(fileName: string, givenType?: string | null): string {
  if (givenType) return givenType.toLowerCase();
  const dot = fileName.lastIndexOf(".");
  const extension = dot < 0 ? "" : fileName.slice(dot + 1).toLowerCase();
  return Object.hasOwn(MIME_BY_EXTENSION, extension)
    ? (MIME_BY_EXTENSION[extension] as string)
    : "application/octet-stream";
}

/** Image, video or audio for a type those blocks can play, else null. */
export function mediaKindOf(mime: string): "image" | "video" | "audio" | null {
  const bare = bareMime(mime);
  if (IMAGE_MIMES.includes(bare)) return "image";
  if (VIDEO_MIMES.includes(bare)) return "video";
  if (AUDIO_MIMES.includes(bare)) return "audio";
  return null;
}

const BLOCKED_EXACT = ["text/html", "text/xml", "application/xml"];
const BLOCKED_PARTS = [
  "xhtml",
  "javascript",
  "ecmascript",
  "x-msdownload",
  "x-msdos-program",
  "x-executable",
  "x-mach-binary",
  "x-shellscript",
  "x-bat",
  "vnd.microsoft.portable-executable",
  "java-archive",
  "x-apple-diskimage",
];

/** True for types that must never be shown inline or opened in the page. */
export function isBlockedInline(mime: string): boolean {
  const bare = bareMime(mime);
  return (
    BLOCKED_EXACT.includes(bare) ||
    bare.endsWith("x-sh") ||
    BLOCKED_PARTS.some((part) => bare.includes(part))
  );
}

const BYTE_UNITS = ["KB", "MB", "GB"] as const;

function roundForDisplay(value: number): number {
  return value >= 10 ? Math.round(value) : Math.round(value * 10) / 10;
}

/** A byte count for people: "512 B", "1.5 KB", "1 MB". */
export function formatBytes(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  let value = bytes / 1024;
  let unit = 0;
  // Rounding may reach 1024 (1023.6 KB); that reads as the next unit, not "1024 KB".
  while (unit < BYTE_UNITS.length - 1 && roundForDisplay(value) >= 1024) {
    value /= 1024;
    unit += 1;
  }
  return `${roundForDisplay(value)} ${BYTE_UNITS[unit]}`;
}
