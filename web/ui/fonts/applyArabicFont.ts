import { getDevicePref, subscribeDevicePrefs } from "../prefs/devicePrefs";
import {
  ARABIC_FONT_VAR,
  arabicFontFaceCss,
  arabicFontOption,
  arabicFontVarValue,
  arabicOverrideCss,
  systemArabicFaceCss,
  type ArabicFontFiles,
  type ArabicFontId,
} from "./arabicFonts";
import { hasFontChunk, loadFontChunk } from "./fontChunks";

const OVERRIDE_ID = "pgw-arabic-override";
let generation = 0;

function writeStyle(id: string, css: string): void {
  let element = document.getElementById(id);
  if (!element) {
    element = document.createElement("style");
    element.id = id;
    document.head.appendChild(element);
  }
  element.textContent = css;
}

/** Makes a font the face of "Pgw Arabic"; a later call wins over a chunk still on its way. */
export async function applyArabicFont(id: ArabicFontId, files?: ArabicFontFiles): Promise<void> {
  const mine = ++generation;
  let css: string | null;
  if (files) {
    css = arabicOverrideCss(id, files);
  } else if (id !== "plex" && hasFontChunk(id)) {
    const loaded = await loadFontChunk(id);
    if (mine !== generation) return;
    css = arabicOverrideCss(id, loaded);
  } else {
    css = arabicOverrideCss(id);
  }
  document.documentElement.style.setProperty(ARABIC_FONT_VAR, arabicFontVarValue(id));
  if (css !== null) writeStyle(OVERRIDE_ID, css);
  else document.getElementById(OVERRIDE_ID)?.remove();
}

const definedFamilies = new Set<string>();

/** Defines one option's preview family once, so a picker row can draw in it. */
export async function loadArabicFontFamily(
  id: ArabicFontId,
  files?: ArabicFontFiles,
): Promise<void> {
  const { family } = arabicFontOption(id);
  if (definedFamilies.has(family)) return;
  if (id === "system") {
    definedFamilies.add(family);
    writeStyle("pgw-arabic-family-system", systemArabicFaceCss(family));
    return;
  }
  if (files) {
    definedFamilies.add(family);
    writeStyle(`pgw-arabic-family-${id}`, arabicFontFaceCss(family, files));
    return;
  }
  // Plex is loaded too: the always-loaded faces are "Pgw Arabic", which another choice overrides,
  // so only a family of its own shows plex in its picker row whatever is chosen.
  if (!hasFontChunk(id)) return;
  // Marked first so a second row asking meanwhile does not load the chunk again.
  definedFamilies.add(family);
  writeStyle(`pgw-arabic-family-${id}`, arabicFontFaceCss(family, await loadFontChunk(id)));
}

/** On the web fonts come as chunks, never delivered by the platform. */
export function useArabicFontFiles(_id: ArabicFontId): ArabicFontFiles | undefined {
  return undefined;
}

/** On the web no font files are delivered by the platform. */
export function useAllArabicFontFiles():
  Partial<Record<ArabicFontId, ArabicFontFiles>> | undefined {
  return undefined;
}

/** Applies the stored Arabic font at start and follows later changes; returns the unsubscribe function. */
export function initArabicFont(): () => void {
  let applied = getDevicePref("arabicFont");
  const ignoreFailure = () => {
    // A chunk that fails to load leaves the previous faces in force; nothing to tell the user.
  };
  if (applied !== "plex") applyArabicFont(applied).catch(ignoreFailure);
  return subscribeDevicePrefs(() => {
    const next = getDevicePref("arabicFont");
    if (next === applied) return;
    applied = next;
    applyArabicFont(next).catch(ignoreFailure);
  });
}
