import { useEffect } from "react";
import { DESKTOP_WINDOW, invoke } from "../desktop/bridge";
import { useDevicePref } from "./devicePrefs";

/** Tells the host about one preference; the host keeps its state when the call fails. */
function tell(command: string, args: Record<string, unknown>): void {
  invoke(command, args).catch((error: unknown) => console.warn(`${command} failed`, error));
}

/**
 * Keeps the host's hot corner and notch panel in step with this device's preferences. Only the
 * main window speaks for them; a hot corner never chosen is left to the host's own default.
 */
export function useDesktopSurfacePrefs(): void {
  const main = DESKTOP_WINDOW === "main";
  const hotCorner = useDevicePref("hotCorner");
  const corner = useDevicePref("hotCornerPosition");
  const notchPanel = useDevicePref("notchPanel");
  const drops = useDevicePref("notchConfig").drops;
  useEffect(() => {
    if (main && hotCorner !== null) tell("hot_corner_set", { on: hotCorner, corner });
  }, [main, hotCorner, corner]);
  useEffect(() => {
    if (main) tell("notch_set", { on: notchPanel, drops });
  }, [main, notchPanel, drops]);
}
