/** Text marks and the nine text colours with the values behind their CSS variables. */

/** The marks offered for text, in toolbar order. */
export const TEXT_MARKS = ["bold", "italic", "underline", "strikethrough", "code"] as const;

/** The text colours, in menu order. */
export const TEXT_COLORS = [
  "gray",
  "brown",
  "orange",
  "yellow",
  "green",
  "blue",
  "purple",
  "pink",
  "red",
] as const;

/** One of the nine text colours. */
export type TextColor = (typeof TEXT_COLORS)[number];

/** Light and dark text and background values of one colour. */
export interface TextColorSwatch {
  lightText: string;
  lightBg: string;
  darkText: string;
  darkBg: string;
}

/** The values behind `--pgw-c-*` and `--pgw-bg-*`. */
export const TEXT_COLOR_SWATCHES: Readonly<Record<TextColor, TextColorSwatch>> = {
  gray: { lightText: "#78716c", lightBg: "#f1f0ef", darkText: "#a8a29e", darkBg: "#2e2d2c" },
  brown: { lightText: "#92400e", lightBg: "#f4ece4", darkText: "#d6a77a", darkBg: "#3a2c22" },
  orange: { lightText: "#c2410c", lightBg: "#fbecdd", darkText: "#fb923c", darkBg: "#42291a" },
  yellow: { lightText: "#a16207", lightBg: "#fbf3cf", darkText: "#facc15", darkBg: "#3d3418" },
  green: { lightText: "#15803d", lightBg: "#e3f1e7", darkText: "#4ade80", darkBg: "#1d3526" },
  blue: { lightText: "#1d4ed8", lightBg: "#e1ecfb", darkText: "#60a5fa", darkBg: "#1b2c44" },
  purple: { lightText: "#7e22ce", lightBg: "#efe6f8", darkText: "#c084fc", darkBg: "#2f2340" },
  pink: { lightText: "#be185d", lightBg: "#f9e5ef", darkText: "#f472b6", darkBg: "#3d2130" },
  red: { lightText: "#b91c1c", lightBg: "#fbe4e4", darkText: "#f87171", darkBg: "#432222" },
};

/** The CSS value of a text colour: `var(--pgw-c-<name>)`. */
export function colorVar(name: TextColor): string {
  return `var(--pgw-c-${name})`;
}

/** The CSS value of a background colour: `var(--pgw-bg-<name>)`. */
export function bgVar(name: TextColor): string {
  return `var(--pgw-bg-${name})`;
}

/** The colour's name with a capital first letter. */
export function colorLabel(name: TextColor): string {
  return name.charAt(0).toUpperCase() + name.slice(1);
}
