import { useEffect, useRef } from "react";
import { getServerUrl } from "../sync/serverSetting";
import { getCurrent, onOpenUrl } from "./deepLink";
import { listen, invoke } from "../platform/desktop/bridge";
import { requestQuickNote } from "../workspace/frame/desktopRequests";
import { installDesktopDocumentListeners } from "./documentListeners";
import { IS_DESKTOP, IS_NOTCH } from "../platform/desktop/flags";
import { routeDesktopLink } from "./routeDesktopLink";
import { inspect } from "../platform/values/unvalidated";
import { useDevicePref } from "../ui/prefs/devicePrefs";
import { refreshMacosAction, useHotCornerOn } from "./hotCornerStore";
import { getVersion } from "../platform/desktop/shell";
import { useFeedback } from "../ui/feedback/FeedbackProvider";
import { UpdateCardHost } from "./update/UpdateCardHost";
import {
  CHECK_EVERY_MS,
  FIRST_CHECK_MS,
  checkForUpdate,
  onUpdateEvent,
  type UpdateEvent,
} from "./update/updateCheck";
import { updateStore } from "./update/updateStore";
import { installNoticeDrains } from "../notifications/noticeDrains";
import { useWindowTheme } from "./windowTheme";

function afterFrames(count: number, then: () => void): () => void {
  let handle = 0;
  const step = (left: number) => {
    handle = requestAnimationFrame(() => (left <= 1 ? then() : step(left - 1)));
  };
  step(count);
  return () => cancelAnimationFrame(handle);
}

// The host's hot corner follows the switch and the corner; the system's action decides a fresh
// install's switch, so it is read again whenever the corner moves.
function useHotCornerWish() {
  const position = useDevicePref("hotCornerPosition");
  const on = useHotCornerOn();
  useEffect(() => void refreshMacosAction(position), [position]);
  useEffect(() => {
    void invoke("hot_corner_set", { on, corner: position }).catch(() => undefined);
  }, [on, position]);
}

/** What a person who asked for a check is told when there is nothing to install, or why the check failed; null for no toast. */
export function updateCheckToast(event: UpdateEvent, version: string | null): string | null {
  if (event.type === "error" && event.manual) {
    const reason = event.message.trim().replace(/[.\s]+$/, "");
    return reason
      ? `Could not check for updates: ${reason}. Try again later.`
      : "Could not check for updates. Try again later.";
  }
  if (event.type !== "none" || !event.manual) return null;
  return version ? `Pagewell ${version} is up to date` : "Pagewell is up to date";
}

function useUpdateChecks() {
  const feedback = useRef(useFeedback());
  useEffect(() => {
    const toast = (message: string) => feedback.current.toast(message);
    let version: string | null = null;
    void getVersion().then(
      (read) => (version = read),
      () => undefined,
    );
    const stop = onUpdateEvent((event) => {
      if (event.type === "ready") updateStore.ready(event.version, event.notes, event.manual);
      if (event.type === "install-error") {
        console.warn("[desktop] update install failed:", event.message);
        updateStore.failed(event.message);
      }
      if (event.type === "error") console.warn("[desktop] update check failed:", event.message);
      const message = updateCheckToast(event, version);
      if (message) toast(message);
    });
    let every: ReturnType<typeof setInterval> | undefined;
    const first = setTimeout(() => {
      void checkForUpdate();
      every = setInterval(() => void checkForUpdate(), CHECK_EVERY_MS);
    }, FIRST_CHECK_MS);
    return () => {
      stop();
      clearTimeout(first);
      clearInterval(every);
    };
  }, []);
}

/** Wires a desktop window to its host at start: shows it, routes links and keeps window manners. */
function DesktopWiring() {
  useHotCornerWish();
  useUpdateChecks();
  useWindowTheme();
  useEffect(() => {
    document.documentElement.classList.add("pw-desktop");
    // Window "main" stays hidden until a frame with content has been painted.
    const cancelShow = afterFrames(2, () => void invoke("show_window").catch(() => undefined));
    const stops = [
      installDesktopDocumentListeners(routeDesktopLink, getServerUrl),
      listen("desktop://link", (payload) => {
        const url = inspect(payload);
        if (typeof url === "string") routeDesktopLink(url);
      }),
      listen("desktop://quick-note", (payload) => {
        const value = inspect(payload);
        const fresh = typeof value === "object" && value !== null && "fresh" in value;
        requestQuickNote({ fresh: fresh && value.fresh === true });
      }),
      onOpenUrl((urls) => urls.forEach((url) => routeDesktopLink(url))),
      installNoticeDrains(),
    ];
    let live = true;
    void getCurrent()
      .then((urls) => live && urls?.forEach((url) => routeDesktopLink(url)))
      .catch(() => undefined);
    return () => {
      live = false;
      cancelShow();
      for (const stop of stops) stop();
    };
  }, []);
  return <UpdateCardHost />;
}

/** The desktop layer at the root of every window; nothing in a browser or the notch panel. */
export function DesktopRoot() {
  if (!IS_DESKTOP || IS_NOTCH) return null;
  return <DesktopWiring />;
}
