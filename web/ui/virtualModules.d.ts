declare module "virtual:pgw-emoji-groups" {
  /** The emoji table: (group key, group title, one tab-separated line per emoji). */
  export const EMOJI_GROUPS: readonly (readonly [string, string, string])[];
  export default EMOJI_GROUPS;
}

declare module "virtual:pgw-arabic-font/*" {
  const files: import("./fonts/arabicFonts").ArabicFontFiles;
  export default files;
}

declare module "virtual:pgw-arabic-default.css";
