import { describe, expect, it } from "vitest";
import type { FailedMediaRecord } from "./archive/exportMedia";
import { backupResultLine, exportSummary, keepDescription, progressLines } from "./exportSummary";

const result = (fields: Partial<Parameters<typeof exportSummary>[0]> = {}) => ({
  pages: 12,
  mediaFiles: 0,
  bytes: 2048,
  unavailable: [],
  failedMedia: [],
  ...fields,
});

describe("exportSummary", () => {
  it.each([
    [result({ pages: 1 }), "Exported 1 page (2 KB)."],
    [result({ pages: 0 }), "Exported 0 pages (2 KB)."],
    [result({ mediaFiles: 1 }), "Exported 12 pages and 1 media file (2 KB)."],
    [result({ mediaFiles: 3, bytes: 5 }), "Exported 12 pages and 3 media files (5 B)."],
  ])("titles %#", (input, title) => {
    expect(exportSummary(input)).toEqual({ title, notes: [] });
  });

  it("lists five unavailable titles and counts the rest", () => {
    const titles = ["A", "B", "C", "D", "E", "F", "G"];
    expect(exportSummary(result({ unavailable: titles })).notes).toEqual([
      '7 pages have no content in the file: not on this device and the server could not be reached ("A", "B", "C", "D", "E" and 2 more).',
    ]);
    expect(exportSummary(result({ unavailable: ["Only"] })).notes[0]).toMatch(
      /^1 page has no content .*\("Only"\)\.$/,
    );
  });

  it("names five missing media files, counts the rest and ends with the manifest note", () => {
    const reasons = ["not-found", "not-ready", "download-failed", "archive-full"] as const;
    const failedMedia: FailedMediaRecord[] = Array.from({ length: 6 }, (_, index) => ({
      id: `m${index}`,
      name: index === 1 ? "" : `file${index}.png`,
      reason: reasons[index % reasons.length]!,
    }));
    expect(exportSummary(result({ failedMedia })).notes).toEqual([
      "file0.png was not included: not found.",
      "A media file was not included: still uploading.",
      "file2.png was not included: download failed.",
      "file3.png was not included: the file would be over 4 GB.",
      "file4.png was not included: not found.",
      "1 more media file was not included.",
      "The pages keep a reference to each missing file; manifest.json lists them.",
    ]);
  });
});

describe("progress and backup lines", () => {
  it.each([
    [null, { heading: "Exporting…", detail: "Starting", percent: 4 }],
    [
      { done: 0, total: 0, bytes: 0, mediaFiles: 0 },
      { heading: "Exporting 0 of 0 pages…", detail: "0 B", percent: 4 },
    ],
    [
      { done: 1, total: 1, bytes: 1536, mediaFiles: 1 },
      { heading: "Exporting 1 of 1 page…", detail: "1.5 KB · 1 media file", percent: 100 },
    ],
    [
      { done: 2, total: 3, bytes: 10, mediaFiles: 2 },
      { heading: "Exporting 2 of 3 pages…", detail: "10 B · 2 media files", percent: 67 },
    ],
  ])("progress %#", (progress, lines) => {
    expect(progressLines("Exporting", progress)).toEqual(lines);
  });

  it("adds removed old backups to the title", () => {
    const done = { ...result({ pages: 2 }), manifest: {} as never };
    expect(backupResultLine(done, 0)).toBe("Exported 2 pages (2 KB).");
    expect(backupResultLine(done, 1)).toBe("Exported 2 pages (2 KB). 1 old backup was deleted.");
    expect(backupResultLine(done, 3)).toBe("Exported 2 pages (2 KB). 3 old backups were deleted.");
  });

  it.each([
    [1, "The newest 1 backup stays."],
    [100, "The newest 100 backups stay."],
  ])("describes keeping %i", (keep, start) => {
    expect(keepDescription(keep).startsWith(start)).toBe(true);
  });
});
