import type { MediaKind } from "../nodes/MediaNode";

/** What the server says about one media id. */
export interface ResolvedMedia {
  id: string;
  kind: MediaKind;
  mime: string;
  /** "ready" once the bytes can be downloaded. */
  status: string;
  url: string | null;
  /** When `url` stops working, in milliseconds; null when it does not expire. */
  expiresAt: number | null;
  posterUrl: string | null;
  filename: string;
  size: number;
  variant: string | null;
  transcodeStatus: string | null;
}

const KINDS: readonly string[] = ["image", "video", "audio", "file"];

const text = (value: unknown): string | null => (typeof value === "string" ? value : null);
const httpUrl = (value: unknown): string | null => {
  const url = text(value);
  return url && /^https?:\/\//i.test(url) ? url : null;
};

/** One record of a resolve answer, or null when it is not one. */
export function parseResolvedMedia(value: unknown): ResolvedMedia | null {
  if (typeof value !== "object" || value === null) return null;
  const record = value as Record<string, unknown>;
  const id = text(record.id);
  if (!id) return null;
  const kind = text(record.kind);
  const expires = record.expiresAt;
  return {
    id,
    kind: kind && KINDS.includes(kind) ? (kind as MediaKind) : "file",
    mime: text(record.mime) ?? "application/octet-stream",
    status: text(record.status) ?? "pending",
    url: httpUrl(record.url),
    expiresAt:
      typeof expires === "number" && Number.isFinite(expires)
        ? expires
        : typeof expires === "string" && Number.isFinite(Date.parse(expires))
          ? Date.parse(expires)
          : null,
    posterUrl: httpUrl(record.posterUrl),
    filename: text(record.filename) ?? "",
    size: typeof record.size === "number" && record.size > 0 ? record.size : 0,
    variant: text(record.variant),
    transcodeStatus: text(record.transcodeStatus),
  };
}

/** Ready with a download address. */
export function isReady(media: ResolvedMedia | null): media is ResolvedMedia & { url: string } {
  return media !== null && media.status === "ready" && media.url !== null;
}
