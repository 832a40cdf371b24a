import fs from "node:fs";
import type { FastifyReply, FastifyRequest } from "fastify";
import { isBlockedInline } from "../../../web/editor/media-rules/mediaTypes.js";
import type { MediaRow } from "../media/mediaStore.js";

// Stored media is served from the app's own origin, so nothing in it may run or load anything.
const MEDIA_CSP = "default-src 'none'; img-src 'self' data:; style-src 'unsafe-inline'; sandbox";

/** A file name without separators or control characters, at most 200 characters. */
export function cleanFileName(name: string, fallback: string): string {
  const clean = name
    // eslint-disable-next-line no-control-regex
    .replace(/[\\/:*?"<>|\u0000-\u001f\u007f]+/g, " ")
    .trim();
  return Array.from(clean || fallback)
    .slice(0, 200)
    .join("");
}

/** One byte range of a file of `size` bytes, "all" without a range, or null when unsatisfiable. */
export function byteRange(
  header: string | undefined,
  size: number,
): { start: number; end: number } | "all" | null {
  if (!header) return "all";
  const match = /^bytes=(\d*)-(\d*)$/.exec(header.trim());
  if (!match || (match[1] === "" && match[2] === "")) return "all";
  if (match[1] === "") {
    const suffix = Number(match[2]);
    if (suffix === 0) return null;
    return { start: Math.max(0, size - suffix), end: size - 1 };
  }
  const start = Number(match[1]);
  const end = match[2] === "" ? size - 1 : Math.min(Number(match[2]), size - 1);
  if (start >= size || end < start) return null;
  return { start, end };
}

/** Sends a stored file with its type (or as a download), byte ranges and no-run headers. */
export function sendMediaFile(
  request: FastifyRequest,
  reply: FastifyReply,
  row: MediaRow,
  file: string,
  download: boolean,
): FastifyReply {
  const attachment = download || isBlockedInline(row.mime);
  const disposition = `${attachment ? "attachment" : "inline"}; filename*=UTF-8''${encodeURIComponent(row.filename)}`;
  void reply
    .header("content-type", attachment ? "application/octet-stream" : row.mime)
    .header("content-disposition", disposition)
    .header("accept-ranges", "bytes")
    .header("x-content-type-options", "nosniff")
    .header("content-security-policy", MEDIA_CSP)
    .header("cache-control", "private, max-age=31536000, immutable");
  const range = byteRange(request.headers.range, row.size);
  if (range === null) {
    return reply.code(416).header("content-range", `bytes */${row.size}`).send();
  }
  if (range === "all") {
    return reply.header("content-length", String(row.size)).send(fs.createReadStream(file));
  }
  return reply
    .code(206)
    .header("content-range", `bytes ${range.start}-${range.end}/${row.size}`)
    .header("content-length", String(range.end - range.start + 1))
    .send(fs.createReadStream(file, { start: range.start, end: range.end }));
}
