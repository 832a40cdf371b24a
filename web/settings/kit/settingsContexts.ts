import { createContext, useContext } from "react";
import type { SettingsSectionId } from "../window/settingsTable";

/** Lets rows register their element so that search can scroll to them. */
export interface RowRegistry {
  register(id: string, element: HTMLElement | null): void;
  highlighted: string | null;
  compact: boolean;
}

export const RowRegistryContext = createContext<RowRegistry>({
  register: () => undefined,
  highlighted: null,
  compact: false,
});

/** What sections may ask of the window they are in. */
export interface SettingsModalControls {
  jump(section: SettingsSectionId, row?: string): void;
  close(): void;
}

export const SettingsModalContext = createContext<SettingsModalControls | null>(null);

export function useSettingsModal(): SettingsModalControls {
  const controls = useContext(SettingsModalContext);
  if (!controls) throw new Error("useSettingsModal must be used inside the settings window");
  return controls;
}
