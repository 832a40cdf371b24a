import type { SettingsWindowProps } from "./settingsWindowTypes";

/**
 * The settings window. It has no sections yet, so it shows nothing, and the command and key that
 * open it stay unregistered until it does (the `settingsWindow` later service).
 */
export function SettingsWindow(_props: SettingsWindowProps) {
  return null;
}
