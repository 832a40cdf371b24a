import type { MediaKind } from "../nodes/MediaNode";

/** The saved record of one unfinished upload. */
export interface SavedUpload {
  id: string;
  pageId: string;
  kind: MediaKind;
  mime: string;
  size: number;
  filename: string;
  createdAt: number;
  attempts: number;
  failed?: string;
}

/** Where one upload stands inside the queue. */
export type UploadPhase =
  | { status: "waiting"; attempts: number; dueAt: number }
  | { status: "uploading"; attempts: number; progress: number }
  | { status: "failed"; attempts: number; error: string }
  | { status: "done" };

/** One upload in the queue: its record and its phase. */
export interface UploadItem {
  record: Omit<SavedUpload, "attempts" | "failed">;
  phase: UploadPhase;
}

/** What listeners and the blocks see of an upload. */
export type UploadStatus =
  | { status: "waiting" }
  | { status: "uploading"; progress: number }
  | { status: "failed"; message: string }
  | { status: "done" };

/** What can happen to an upload. */
export type UploadEvent =
  | { type: "enqueued" }
  | { type: "started" }
  | { type: "progress"; progress: number }
  | { type: "succeeded" }
  | { type: "failed"; message: string }
  | { type: "dropped"; now: number; delayMs: number }
  | { type: "retry" }
  | { type: "cancelled" }
  | { type: "online" }
  | { type: "offline" };

/** Back-off of the upload queue. */
export const BACKOFF = { baseMs: 2000, maxMs: 300_000 } as const;

/** The wait before the next try after `attempts` failures. */
export function backoffDelay(
  attempts: number,
  { baseMs, maxMs }: { baseMs: number; maxMs: number },
  jitter = 1,
): number {
  const exponent = Math.min(Math.max(attempts, 1) - 1, 16);
  return Math.min(maxMs, baseMs * 2 ** exponent) * jitter;
}

const attemptsOf = (phase: UploadPhase): number => (phase.status === "done" ? 0 : phase.attempts);

/** The upload after an event; null when it leaves the queue. */
export function nextUploadItem(item: UploadItem, event: UploadEvent): UploadItem | null {
  const { phase } = item;
  const to = (next: UploadPhase): UploadItem => ({ record: item.record, phase: next });
  switch (event.type) {
    case "enqueued":
      return phase.status === "uploading" ? item : to({ status: "waiting", attempts: 0, dueAt: 0 });
    case "started":
      return phase.status === "waiting"
        ? to({ status: "uploading", attempts: phase.attempts, progress: 0 })
        : item;
    case "progress":
      return phase.status === "uploading"
        ? to({ ...phase, progress: Math.min(1, Math.max(0, event.progress)) })
        : item;
    case "succeeded":
      return phase.status === "uploading" ? to({ status: "done" }) : item;
    case "failed":
      return phase.status === "uploading"
        ? to({ status: "failed", attempts: phase.attempts, error: event.message })
        : item;
    case "dropped":
      return phase.status === "uploading"
        ? to({
            status: "waiting",
            attempts: phase.attempts + 1,
            dueAt: event.now + event.delayMs,
          })
        : item;
    case "retry":
      return phase.status === "waiting" || phase.status === "failed"
        ? to({ status: "waiting", attempts: 0, dueAt: 0 })
        : item;
    case "cancelled":
      return null;
    case "online":
      return phase.status === "waiting" && phase.dueAt !== 0 ? to({ ...phase, dueAt: 0 }) : item;
    case "offline":
      return item;
  }
}

/** Whether a waiting upload may start now. */
export function isDue(item: UploadItem, now: number, online: boolean): boolean {
  return online && item.phase.status === "waiting" && item.phase.dueAt <= now;
}

/** The public view of an upload. */
export function uploadStatus(item: UploadItem): UploadStatus {
  const { phase } = item;
  if (phase.status === "uploading") return { status: "uploading", progress: phase.progress };
  if (phase.status === "failed") return { status: "failed", message: phase.error };
  return { status: phase.status };
}

/** Whether two public views would draw the same. */
export function sameStatus(a: UploadStatus | null, b: UploadStatus | null): boolean {
  if (!a || !b) return a === b;
  if (a.status !== b.status) return false;
  if (a.status === "uploading" && b.status === "uploading") return a.progress === b.progress;
  if (a.status === "failed" && b.status === "failed") return a.message === b.message;
  return true;
}

const KINDS: readonly string[] = ["image", "video", "audio", "file"];

/** A saved record back as a queue item: failed stays failed, anything else waits, due now. */
export function itemFromSaved(value: unknown): UploadItem | null {
  if (typeof value !== "object" || value === null) return null;
  const saved = value as Record<string, unknown>;
  const { id, pageId, kind, mime, size, filename, createdAt, attempts, failed } = saved;
  if (
    typeof id !== "string" ||
    typeof pageId !== "string" ||
    typeof kind !== "string" ||
    !KINDS.includes(kind) ||
    typeof mime !== "string" ||
    typeof size !== "number" ||
    typeof filename !== "string" ||
    typeof createdAt !== "number"
  ) {
    return null;
  }
  const tries = typeof attempts === "number" && attempts >= 0 ? attempts : 0;
  const record = { id, pageId, kind: kind as MediaKind, mime, size, filename, createdAt };
  return typeof failed === "string" && failed !== ""
    ? { record, phase: { status: "failed", attempts: tries, error: failed } }
    : { record, phase: { status: "waiting", attempts: tries, dueAt: 0 } };
}

/** The saved form of an unfinished upload; null for a finished one. */
export function savedFromItem(item: UploadItem): SavedUpload | null {
  const { phase } = item;
  if (phase.status === "done") return null;
  const saved: SavedUpload = { ...item.record, attempts: attemptsOf(phase) };
  if (phase.status === "failed") saved.failed = phase.error;
  return saved;
}
