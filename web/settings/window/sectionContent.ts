import type { ComponentType } from "react";
import { AboutSection } from "../sections/AboutSection";
import { PreferencesSection } from "../sections/PreferencesSection";
import type { SettingsSectionId } from "./settingsTable";

/** What each section shows; a section without content is left out of the window. */
export const SECTION_CONTENT: Partial<Record<SettingsSectionId, ComponentType>> = {
  preferences: PreferencesSection,
  about: AboutSection,
};
