import { formatBytes } from "../editor/media-rules/mediaTypes";
import type { ExportProgress, ExportResult } from "./archive/exportWorkspace";
import type { FailedMediaReason } from "./archive/exportMedia";

/** The count, then the singular when it is 1, else the plural (so 0 takes the plural). */
export const plural = (count: number, one: string, many: string): string =>
  `${count} ${count === 1 ? one : many}`;

/** A summary lists at most this many page titles or media names. */
const LISTED = 5;

export const MEDIA_REASON_TEXT: Readonly<Record<FailedMediaReason, string>> = {
  "not-found": "not found",
  "not-ready": "still uploading",
  "download-failed": "download failed",
  "archive-full": "the file would be over 4 GB",
};

export const BUSY_TEXT = "Another export is running. Try again when it is done.";

/** The title and notes shown after an export or a backup. */
export function exportSummary(
  result: Pick<ExportResult, "pages" | "mediaFiles" | "bytes" | "unavailable" | "failedMedia">,
): { title: string; notes: string[] } {
  const media =
    result.mediaFiles > 0 ? ` and ${plural(result.mediaFiles, "media file", "media files")}` : "";
  const title = `Exported ${plural(result.pages, "page", "pages")}${media} (${formatBytes(result.bytes)}).`;
  const notes: string[] = [];
  const { unavailable, failedMedia } = result;
  if (unavailable.length > 0) {
    const listed = unavailable.slice(0, LISTED).map((name) => `"${name}"`);
    const more = unavailable.length > LISTED ? ` and ${unavailable.length - LISTED} more` : "";
    notes.push(
      `${plural(unavailable.length, "page has", "pages have")} no content in the file: not on this device and the server could not be reached (${listed.join(", ")}${more}).`,
    );
  }
  for (const media of failedMedia.slice(0, LISTED)) {
    notes.push(
      `${media.name || "A media file"} was not included: ${MEDIA_REASON_TEXT[media.reason]}.`,
    );
  }
  if (failedMedia.length > LISTED) {
    notes.push(
      `${plural(failedMedia.length - LISTED, "more media file was", "more media files were")} not included.`,
    );
  }
  if (failedMedia.length > 0) {
    notes.push("The pages keep a reference to each missing file; manifest.json lists them.");
  }
  return { title, notes };
}

/** The lines and bar width of a running export's progress box. */
export function progressLines(
  label: string,
  progress: ExportProgress | null,
): { heading: string; detail: string; percent: number } {
  if (!progress) return { heading: `${label}…`, detail: "Starting", percent: 4 };
  const { done, total, bytes, mediaFiles } = progress;
  const share = total > 0 ? Math.round((done / total) * 100) : 0;
  const media = mediaFiles > 0 ? ` · ${plural(mediaFiles, "media file", "media files")}` : "";
  return {
    heading: `${label} ${done} of ${plural(total, "page", "pages")}…`,
    detail: `${formatBytes(bytes)}${media}`,
    percent: Math.max(4, share),
  };
}

/** The line under "Back up now" after a backup: its title and how many old ones went. */
export function backupResultLine(result: ExportResult, removed: number): string {
  const title = exportSummary(result).title;
  return removed > 0
    ? `${title} ${plural(removed, "old backup was", "old backups were")} deleted.`
    : title;
}

/** "The newest 3 backups stay. …", the description of the keep row. */
export const keepDescription = (keep: number): string =>
  `The newest ${plural(keep, "backup stays", "backups stay")}. Older backups made by Pagewell in this folder are deleted; other files stay.`;
