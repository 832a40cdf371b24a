/** A memo stops by itself after 30 minutes and is kept. */
export const VOICE_MAX_MS = 1_800_000;

const PREFERRED = [
  "audio/webm;codecs=opus",
  "audio/webm",
  "audio/mp4;codecs=mp4a.40.2",
  "audio/mp4",
  "audio/ogg;codecs=opus",
];

/** The first recording format the browser supports, or "" to let it choose. */
export function recorderMime(isSupported: (mime: string) => boolean): string {
  return PREFERRED.find((mime) => isSupported(mime)) ?? "";
}

const two = (value: number): string => String(value).padStart(2, "0");

/** "Voice memo 2026-05-01 09.05.webm". */
export function voiceFileName(mime: string, date: Date = new Date()): string {
  const bare = (mime.split(";")[0] ?? "").trim().toLowerCase();
  const extension = bare === "audio/mp4" ? "m4a" : bare === "audio/ogg" ? "ogg" : "webm";
  const day = `${date.getFullYear()}-${two(date.getMonth() + 1)}-${two(date.getDate())}`;
  return `Voice memo ${day} ${two(date.getHours())}.${two(date.getMinutes())}.${extension}`;
}

/** "1:05". */
export function formatClock(ms: number): string {
  const seconds = Math.max(0, Math.floor(ms / 1000));
  return `${Math.floor(seconds / 60)}:${two(seconds % 60)}`;
}
