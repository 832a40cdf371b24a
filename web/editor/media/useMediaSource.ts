import { useEffect, useState } from "react";
import type { MediaSession } from "./mediaSession";
import type { ResolvedMedia } from "./resolvedMedia";
import type { UploadState } from "./uploadStore";

/** Where a block's bytes come from, and what to say when there are none. */
export interface MediaSource {
  src: string | null;
  state: "ready" | "pending" | "offline" | "missing" | "loading";
  resolved: ResolvedMedia | null;
  /** Whether the bytes are on this device. */
  local: boolean;
}

const REFRESH_MIN_MS = 30_000;
const REFRESH_MARGIN_MS = 240_000;
const NOT_READY_MS = 5000;

const isOffline = (): boolean => typeof navigator !== "undefined" && !navigator.onLine;

/**
 * A block's picture source: the picked file's preview, else the device's copy, else the
 * server's signed address, re-asked before it expires and again when the device is online.
 */
export function useMediaSource(
  session: MediaSession | null,
  id: string,
  upload: UploadState | null,
): MediaSource {
  const [local, setLocal] = useState<string | null>(null);
  const [resolved, setResolved] = useState<ResolvedMedia | null | undefined>(undefined);
  const [offline, setOffline] = useState(false);
  const [round, setRound] = useState(0);
  const uploading = upload !== null && upload.status !== "done";

  useEffect(() => {
    if (!session || !id) return;
    let alive = true;
    let url: string | null = null;
    void session.local(id).then((copy) => {
      if (!alive || !copy) return;
      url = URL.createObjectURL(copy.blob);
      setLocal(url);
    });
    const stop = session.cache.subscribe(() => {
      if (url) return;
      void session.local(id).then((copy) => {
        if (!alive || !copy || url) return;
        url = URL.createObjectURL(copy.blob);
        setLocal(url);
      });
    });
    return () => {
      alive = false;
      stop();
      if (url) URL.revokeObjectURL(url);
      setLocal(null);
    };
  }, [session, id]);

  useEffect(() => {
    if (!session || !id || uploading) return;
    let alive = true;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const online = (): void => setRound((value) => value + 1);
    window.addEventListener("online", online);
    session.resolver.resolve(id).then(
      (media) => {
        if (!alive) return;
        setOffline(false);
        setResolved(media);
        if (media?.status === "ready" && media.url) {
          session.prefetch([id], "view");
          const wait =
            media.expiresAt === null
              ? null
              : Math.max(REFRESH_MIN_MS, media.expiresAt - Date.now() - REFRESH_MARGIN_MS);
          if (wait !== null) timer = setTimeout(online, wait);
        } else if (media) {
          timer = setTimeout(() => {
            session.resolver.forget(id);
            online();
          }, NOT_READY_MS);
        }
      },
      () => {
        if (alive) setOffline(isOffline());
      },
    );
    return () => {
      alive = false;
      clearTimeout(timer);
      window.removeEventListener("online", online);
    };
  }, [session, id, uploading, round]);

  const ready = resolved?.status === "ready" && resolved.url ? resolved.url : null;
  const src = upload?.preview ?? local ?? ready;
  let state: MediaSource["state"] = "loading";
  if (src) state = "ready";
  else if (resolved && resolved.status !== "ready") state = "pending";
  else if (offline || (resolved === undefined && isOffline())) state = "offline";
  else if (resolved === null) state = "missing";
  return { src, state, resolved: resolved ?? null, local: local !== null };
}
