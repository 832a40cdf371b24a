/** How long a poster may take before the video goes without one. */
export const POSTER_TIMEOUT_MS = 8000;
const POSTER_MAX_WIDTH = 1280;
const POSTER_QUALITY = 0.8;

/** Where the poster frame is taken: half a second in, or halfway through a shorter video. */
export function posterSeekTime(duration: number): number {
  if (!Number.isFinite(duration) || duration <= 0) return 0.1;
  return Math.min(0.5, duration / 2);
}

/** The frame's drawn size: its own, scaled down to at most 1280 pixels wide. */
export function posterSize(width: number, height: number): { width: number; height: number } {
  const scale = width > POSTER_MAX_WIDTH ? POSTER_MAX_WIDTH / width : 1;
  return {
    width: Math.max(1, Math.round(width * scale)),
    height: Math.max(1, Math.round(height * scale)),
  };
}

/** "Trip.mov" → "Trip-poster.jpg". */
export function posterFileName(videoName: string): string {
  const dot = videoName.lastIndexOf(".");
  const stem = dot > 0 ? videoName.slice(0, dot) : videoName;
  return `${stem || "video"}-poster.jpg`;
}

function once(target: EventTarget, event: string): Promise<void> {
  return new Promise((resolve, reject) => {
    target.addEventListener(event, () => resolve(), { once: true });
    target.addEventListener("error", () => reject(new Error("video error")), { once: true });
  });
}

/**
 * A JPEG of an early frame of a picked video, named after it; null when the browser cannot
 * decode the video or takes longer than `timeout`.
 */
export async function videoPoster(file: File, timeout = POSTER_TIMEOUT_MS): Promise<File | null> {
  const url = URL.createObjectURL(file);
  const video = document.createElement("video");
  let timer: ReturnType<typeof setTimeout> | undefined;
  try {
    const frame = (async () => {
      video.muted = true;
      video.playsInline = true;
      video.preload = "auto";
      const loaded = once(video, "loadeddata");
      video.src = url;
      await loaded;
      const seeked = once(video, "seeked");
      video.currentTime = posterSeekTime(video.duration);
      await seeked;
      if (video.videoWidth === 0 || video.videoHeight === 0) return null;
      const size = posterSize(video.videoWidth, video.videoHeight);
      const canvas = document.createElement("canvas");
      canvas.width = size.width;
      canvas.height = size.height;
      canvas.getContext("2d")?.drawImage(video, 0, 0, size.width, size.height);
      const blob = await new Promise<Blob | null>((resolve) =>
        canvas.toBlob(resolve, "image/jpeg", POSTER_QUALITY),
      );
      return blob ? new File([blob], posterFileName(file.name), { type: "image/jpeg" }) : null;
    })();
    const late = new Promise<null>((resolve) => {
      timer = setTimeout(() => resolve(null), timeout);
    });
    return await Promise.race([frame.catch(() => null), late]);
  } catch {
    return null;
  } finally {
    clearTimeout(timer);
    video.removeAttribute("src");
    video.load();
    URL.revokeObjectURL(url);
  }
}
