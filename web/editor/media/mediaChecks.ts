import {
  DEFAULT_MEDIA_LIMITS,
  formatBytes,
  guessMime,
  mediaKindOf,
  SVG_MAX_BYTES,
  SVG_MIME,
} from "../media-rules/mediaTypes";
import type { MediaKind } from "../nodes/MediaNode";
import { isTransportError } from "../../sync/transportError";
import type { MediaConfig } from "./mediaConfig";

/** Shown wherever a file is added while the server takes no uploads. */
export const OFF_MESSAGE = "Media uploads are not set up on this server.";

/** Shown when a checked file could not be kept on the device for its upload. */
export const KEEP_FAILED_MESSAGE = "Could not keep the file on this device.";

/** The file picker's accept list per kind. */
export const ACCEPT: Readonly<Record<MediaKind, string>> = {
  file: "",
  image:
    "image/jpeg,image/png,image/webp,image/gif,image/avif,image/heic,image/heif,image/svg+xml,.heic,.heif,.svg",
  video: "video/mp4,video/webm,video/quicktime,.mov,.m4v",
  audio:
    "audio/mpeg,audio/mp4,audio/x-m4a,audio/aac,audio/ogg,audio/webm,audio/wav,.mp3,.m4a,.ogg,.opus,.wav",
};

/** "Files up to 1 MB". */
export function limitMessage(bytes: number): string {
  return `Files up to ${formatBytes(bytes)}`;
}

/** The size limit of each kind: the server's own, else its overall limit, else the defaults. */
export function mediaLimitsOf(config: MediaConfig | null): Record<MediaKind, number> {
  const limit = (kind: MediaKind): number =>
    config?.limits[kind] ?? config?.maxBytes ?? DEFAULT_MEDIA_LIMITS[kind];
  return {
    image: limit("image"),
    video: limit("video"),
    audio: limit("audio"),
    file: limit("file"),
  };
}

/** The outcome of checking a file before it is added. */
export type FileCheck =
  { ok: true; kind: MediaKind; mime: string } | { ok: false; message: string };

function wantedText(wanted: MediaKind): string {
  return wanted === "audio" ? "an audio file" : `a ${wanted}`;
}

/**
 * Whether a file may be added as the wanted kind. With none wanted, a picture, video or sound
 * becomes its own kind and any other file a file block.
 */
export function checkFile(
  file: { name: string; type: string; size: number },
  config: MediaConfig | null,
  wanted: MediaKind | null,
): FileCheck {
  if (!config?.enabled) return { ok: false, message: OFF_MESSAGE };
  const mime = guessMime(file.name, file.type);
  const mediaKind = mediaKindOf(mime);
  const kind: MediaKind = wanted === "file" || !mediaKind ? "file" : mediaKind;
  if (wanted && wanted !== kind) {
    return {
      ok: false,
      message: `This file type can't be added here. Pick ${wantedText(wanted)}.`,
    };
  }
  const kindLimit = mediaLimitsOf(config)[kind];
  const limit = mime === SVG_MIME ? Math.min(kindLimit, SVG_MAX_BYTES) : kindLimit;
  if (file.size > limit) {
    return { ok: false, message: `${file.name} is too large. ${limitMessage(limit)}.` };
  }
  if (file.size <= 0) return { ok: false, message: `${file.name} is empty.` };
  return { ok: true, kind, mime };
}

const CODE_TEXTS: Readonly<Record<string, string>> = {
  unsupported_type: "This file type can't be added.",
  media_off: OFF_MESSAGE,
  rejected: "This file can't be used. SVG files must be plain drawings.",
  not_found: "This page is not available for uploads.",
  size_mismatch: "The upload did not finish. Try again.",
  upload_missing: "The upload did not finish. Try again.",
};

function bodyOf(error: unknown): { error?: unknown; limit?: unknown } {
  const body = isTransportError(error) ? error.body : undefined;
  return typeof body === "object" && body !== null ? (body as Record<string, unknown>) : {};
}

/** What to tell the user about a failed upload. */
export function uploadErrorMessage(error: unknown, config: MediaConfig | null): string {
  const body = bodyOf(error);
  const code = typeof body.error === "string" ? body.error : "";
  if (code === "too_large") {
    const limit = typeof body.limit === "number" ? body.limit : (config?.maxBytes ?? 0);
    return `${limitMessage(limit)}.`;
  }
  if (Object.hasOwn(CODE_TEXTS, code)) return CODE_TEXTS[code] as string;
  if (isTransportError(error, "network")) return "Can't upload while offline.";
  return "Could not upload the file. Try again.";
}

const NATIVE_TRACE_MARKS = ["Calling the '", "Caused by", "Exception", ".swift:", ".kt:"];

/** A native error's own text, unless it is empty or a stack trace. */
export function nativeErrorMessage(error: unknown, fallback: string): string {
  const message = error instanceof Error ? error.message : typeof error === "string" ? error : "";
  if (!message.trim() || NATIVE_TRACE_MARKS.some((mark) => message.includes(mark))) return fallback;
  return message;
}
