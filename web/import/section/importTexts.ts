import type { ImportMediaSnapshot } from "../../editor/import/importMediaJob";
import { ImportError } from "../../editor/import/importStats";
import { formatBytes } from "../../editor/media-rules/mediaTypes";
import type { ImportPlanStats } from "../plan/planImport";
import { MAX_IMPORT_BYTES } from "../plan/collectFiles";

/** "1 page" or "3 pages". */
export function plural(count: number, one: string, many: string): string {
  return `${count} ${count === 1 ? one : many}`;
}

const ERROR_TEXTS: Readonly<Record<string, string>> = {
  "not-zip": "This file is not a ZIP file. Export from Notion again and pick the ZIP.",
  corrupt: "The ZIP file is damaged. Export from Notion again and pick the new file.",
  "too-large": `This file is too large. The limit is ${Math.round(MAX_IMPORT_BYTES / 1048576)} MB.`,
  empty: "No pages found. Pick a Notion export ZIP, Markdown or HTML files.",
  unsupported: "This file type is not supported. Pick a ZIP, Markdown or HTML file.",
};

/** What the section says about a failed import. */
export function importErrorText(error: unknown): string {
  if (error instanceof ImportError)
    return ERROR_TEXTS[error.code] ?? "The import failed. Try again.";
  return "The import failed. Try again.";
}

const SHOWN_SKIPPED = 5;

/** The notes under "Imported N pages.", in order. */
export function importNotes(stats: ImportPlanStats): string[] {
  const notes: string[] = [];
  if (!stats.media && stats.images + stats.files + stats.imageLinks > 0) {
    notes.push(
      "Media uploads are off on this server: images and files were not imported, and image links stay links.",
    );
  }
  if (stats.images > 0)
    notes.push(`${plural(stats.images, "image was", "images were")} not imported.`);
  if (stats.files > 0) {
    notes.push(`${plural(stats.files, "attached file was", "attached files were")} not imported.`);
  }
  if (stats.media && stats.imageLinks > 0) {
    notes.push(`${plural(stats.imageLinks, "image was", "images were")} kept as a link.`);
  }
  for (const skipped of stats.skipped.slice(0, SHOWN_SKIPPED)) {
    if (skipped.reason === "too-large") {
      notes.push(
        `${skipped.name} was not imported: it is larger than ${formatBytes(skipped.limit)}.`,
      );
    } else if (skipped.reason === "blocked") {
      notes.push(`${skipped.name} was not imported: this file type is not allowed.`);
    } else notes.push(`${skipped.name} was not imported: the file is empty.`);
  }
  const rest = stats.skipped.length - SHOWN_SKIPPED;
  if (rest > 0) notes.push(`${plural(rest, "more file was", "more files were")} not imported.`);
  return notes;
}

/** The media job's status: a headline, whether to show a bar, and notes. */
export function mediaJobLines(snapshot: ImportMediaSnapshot): {
  headline: string;
  progress: number | null;
  notes: string[];
} {
  if (snapshot.finished) {
    const notes = failureNotes(snapshot);
    return {
      headline: `${plural(snapshot.done, "image or file", "images and files")} added.`,
      progress: null,
      notes,
    };
  }
  const notes = ["The pages are ready. Images appear as they finish.", ...failureNotes(snapshot)];
  if (snapshot.waiting > 0)
    notes.push("Waiting for the network. Uploads go on when you are online.");
  return {
    headline: `Uploading images and files: ${snapshot.done + snapshot.failed} of ${snapshot.total}…`,
    progress: Math.max(0.04, snapshot.fraction),
    notes,
  };
}

function failureNotes(snapshot: ImportMediaSnapshot): string[] {
  const notes: string[] = [];
  const uploadsFailed = snapshot.failed - snapshot.remoteFailed;
  if (uploadsFailed > 0) {
    notes.push(
      `${plural(uploadsFailed, "file was", "files were")} not uploaded. Open the page to retry.`,
    );
  }
  if (snapshot.remoteFailed > 0) {
    notes.push(
      `${plural(snapshot.remoteFailed, "image link", "image links")} could not be fetched and stayed a link.`,
    );
  }
  return notes;
}
