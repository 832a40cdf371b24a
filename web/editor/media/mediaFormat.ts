import { formatBytes } from "../media-rules/mediaTypes";

const TEXT_MIMES = [
  "application/pdf",
  "application/msword",
  "application/rtf",
  "text/rtf",
  "text/markdown",
];

/** The icon of a file row by its type. */
export function fileIcon(mime: string): string {
  const bare = (mime.split(";")[0] ?? "").trim().toLowerCase();
  if (bare.startsWith("image/")) return "image";
  if (bare.startsWith("video/")) return "film";
  if (bare.startsWith("audio/")) return "music";
  if (
    bare.startsWith("text/") ||
    TEXT_MIMES.includes(bare) ||
    bare.includes("wordprocessingml") ||
    bare.includes("opendocument")
  ) {
    return "fileText";
  }
  return "file";
}

/** "12 KB · PDF": the size and the upper-case extension, each when known. */
export function fileDetails(name: string, size: number): string {
  const extension = /\.([a-z0-9]{1,6})$/i.exec(name)?.[1]?.toUpperCase();
  return [size > 0 ? formatBytes(size) : null, extension ?? null].filter(Boolean).join(" · ");
}
