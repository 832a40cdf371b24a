/** Ids of the Arabic font choices. */
export type ArabicFontId = "plex" | "naskh" | "amiri" | "kufi" | "cairo" | "tajawal" | "system";

/** One row of the Arabic font picker. */
export interface ArabicFontOption {
  id: ArabicFontId;
  label: string;
  note: string;
  family: string;
  hasChunk: boolean;
}

/** What a font chunk provides: its coverage and the regular and bold faces as data URLs. */
export interface ArabicFontFiles {
  range: string;
  w400: string;
  w700: string;
}

/** The choices, in picker order. */
export const ARABIC_FONTS: readonly ArabicFontOption[] = [
  {
    id: "plex",
    label: "IBM Plex Sans Arabic",
    note: "Default",
    family: "Pgw Arabic Plex",
    hasChunk: true,
  },
  {
    id: "naskh",
    label: "Noto Naskh Arabic",
    note: "Classic book style",
    family: "Pgw Arabic Naskh",
    hasChunk: true,
  },
  {
    id: "amiri",
    label: "Amiri",
    note: "Traditional serif",
    family: "Pgw Arabic Amiri",
    hasChunk: true,
  },
  {
    id: "kufi",
    label: "Noto Kufi Arabic",
    note: "Modern geometric",
    family: "Pgw Arabic Kufi",
    hasChunk: true,
  },
  {
    id: "cairo",
    label: "Cairo",
    note: "Modern geometric",
    family: "Pgw Arabic Cairo",
    hasChunk: true,
  },
  {
    id: "tajawal",
    label: "Tajawal",
    note: "Clean and light",
    family: "Pgw Arabic Tajawal",
    hasChunk: true,
  },
  {
    id: "system",
    label: "System default",
    note: "The font of your device",
    family: "Pgw Arabic System",
    hasChunk: false,
  },
];

/** The font used until the user picks another. */
export const DEFAULT_ARABIC_FONT: ArabicFontId = "plex";
/** The family that carries Arabic code points in every font stack. */
export const ARABIC_FAMILY = "Pgw Arabic";
/** Height of one picker row. */
export const ARABIC_ROW_HEIGHT = 64;
/** The picker shows every row without scrolling. */
export const ARABIC_PICKER_HEIGHT = ARABIC_FONTS.length * ARABIC_ROW_HEIGHT;
/** The sample sentence each picker row draws in its own font. */
export const ARABIC_PREVIEW_TEXT = "الخط العربي الجميل يجعل القراءة أسهل";
/** Arabic glyphs run small next to Latin ones at the same font size. */
export const ARABIC_SIZE_ADJUST = "112%";
/** Root custom property naming the chosen preview family. */
export const ARABIC_FONT_VAR = "--pgw-arabic-font";
/** The narrower range the "system" choice takes over; the rest keeps the default faces. */
export const ARABIC_RANGE =
  "U+0600-0605,U+0608,U+060B,U+060D,U+0610-061A,U+061C-061E,U+0620-063F,U+0641-064A,U+0656-065F,U+066A-066F,U+0671-06DC,U+06DE-06FF,U+0750-077F,U+0870-088E,U+0890-0891,U+0898-08E1,U+08E3-08FF,U+200C-200E,U+2010-2011,U+204F,U+2E41,U+FB50-FDFF,U+FE70-FE74,U+FE76-FEFC";
/** Local font names tried, in order, for the "system" choice. */
export const SYSTEM_ARABIC_LOCALS: readonly string[] = [
  "SF Arabic",
  "Geeza Pro",
  "Segoe UI",
  "Noto Sans Arabic",
  "Droid Arabic Naskh",
  "Tahoma",
  "Arial",
];

/** Whether a value is one of the Arabic font ids. */
export function isArabicFontId(value: unknown): value is ArabicFontId {
  return typeof value === "string" && ARABIC_FONTS.some((option) => option.id === value);
}

/** A known id stays; anything else reads as the default font. */
export function parseArabicFont(value: unknown): ArabicFontId {
  return isArabicFontId(value) ? value : DEFAULT_ARABIC_FONT;
}

/** The picker row of an id, falling back to the default row. */
export function arabicFontOption(id: string): ArabicFontOption {
  return ARABIC_FONTS.find((option) => option.id === id) ?? (ARABIC_FONTS[0] as ArabicFontOption);
}

function face(family: string, weight: string, data: string, range: string): string {
  return (
    `@font-face{font-family:'${family}';font-style:normal;font-display:swap;font-weight:${weight};` +
    `src:url(${data}) format('woff2');size-adjust:${ARABIC_SIZE_ADJUST};unicode-range:${range};}`
  );
}

/** The regular and bold faces of a family from a chunk's files. */
export function arabicFontFaceCss(family: string, files: ArabicFontFiles): string {
  return (
    face(family, "100 500", files.w400, files.range) +
    face(family, "600 900", files.w700, files.range)
  );
}

/** One face built from the device's own Arabic fonts. */
export function systemArabicFaceCss(family: string): string {
  const sources = SYSTEM_ARABIC_LOCALS.map((name) => `local('${name}')`).join(",");
  return (
    `@font-face{font-family:'${family}';font-style:normal;font-weight:100 900;src:${sources};` +
    `size-adjust:${ARABIC_SIZE_ADJUST};unicode-range:${ARABIC_RANGE};}`
  );
}

/** The faces that replace the default ones for a choice, or null when the default stylesheet serves it. */
export function arabicOverrideCss(id: ArabicFontId, files?: ArabicFontFiles): string | null {
  if (id === "plex") return null;
  if (id === "system") return systemArabicFaceCss(ARABIC_FAMILY);
  return files ? arabicFontFaceCss(ARABIC_FAMILY, files) : null;
}

/** The quoted preview family of a choice, as the root custom property holds it. */
export function arabicFontVarValue(id: ArabicFontId): string {
  return `'${arabicFontOption(id).family}'`;
}

/** Whether a choice needs font files beyond the default stylesheet. */
export function arabicFontHasFiles(id: ArabicFontId): boolean {
  return id !== "plex" && id !== "system";
}

/** What an editor surface must do next for a choice: load its chunk, apply it, or wait for files. */
export function arabicFontStep(
  id: ArabicFontId,
  files: ArabicFontFiles | null | undefined,
): "import" | "apply" | "wait" {
  if (files === undefined) return "import";
  if (files !== null || !arabicFontHasFiles(id)) return "apply";
  return "wait";
}
