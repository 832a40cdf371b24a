import { useEffect } from "react";
import { getServerUrl } from "../sync/serverSetting";
import { getCurrent, onOpenUrl } from "./deepLink";
import { listen, invoke } from "./bridge";
import { requestQuickNote } from "./desktopRequests";
import { installDesktopDocumentListeners } from "./documentListeners";
import { IS_DESKTOP, IS_NOTCH } from "./flags";
import { routeDesktopLink } from "./routeDesktopLink";
import { inspect } from "../sync/unvalidated";
import { useDevicePref } from "../settings/devicePrefs";
import { refreshMacosAction, useHotCornerOn } from "./hotCornerStore";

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

/** Wires a desktop window to its host at start: shows it, routes links and keeps window manners. */
function DesktopWiring() {
  useHotCornerWish();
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
  return null;
}

/** The desktop layer at the root of every window; nothing in a browser or the notch panel. */
export function DesktopRoot() {
  if (!IS_DESKTOP || IS_NOTCH) return null;
  return <DesktopWiring />;
}
