import { roundHalfUp } from "../roundHalfUp";
import { PALETTES } from "./palette";

/** A preset tint: hue and the saturation used in each scheme. */
export interface ColorwayPreset {
  id: string;
  label: string;
  hue: number;
  light: number;
  dark: number;
}

/** The preset colorways, in picker order. */
export const COLORWAYS: readonly ColorwayPreset[] = [
  { id: "classic", label: "Classic", hue: 0, light: 0, dark: 0 },
  { id: "paper", label: "Paper", hue: 38, light: 38, dark: 14 },
  { id: "rose", label: "Rose", hue: 345, light: 42, dark: 16 },
  { id: "lavender", label: "Lavender", hue: 258, light: 40, dark: 18 },
  { id: "sage", label: "Sage", hue: 140, light: 22, dark: 12 },
  { id: "ocean", label: "Ocean", hue: 205, light: 45, dark: 22 },
];

/** The seventeen tokens a colorway overrides, in the order they are written. */
export const COLORWAY_TOKEN_KEYS = [
  "--background",
  "--foreground",
  "--card",
  "--card-foreground",
  "--popover",
  "--popover-foreground",
  "--primary",
  "--primary-foreground",
  "--secondary",
  "--secondary-foreground",
  "--muted",
  "--muted-foreground",
  "--accent",
  "--accent-foreground",
  "--border",
  "--input",
  "--ring",
] as const;

/** One of the colorway token names. */
export type ColorwayTokenKey = (typeof COLORWAY_TOKEN_KEYS)[number];

/** What a colorway turns into for one scheme. */
export interface ColorwayTokens {
  classic: boolean;
  tokens: Partial<Record<ColorwayTokenKey, string>>;
  editor: Record<string, string>;
  darkText: boolean;
  background: string;
  foreground: string;
  sidebar: string;
  border: string;
  mutedForeground: string;
}

const HEX_COLOR = /^#[0-9a-fA-F]{6}$/;

/** Whether a value is "#" and exactly six hexadecimal digits. */
export function isHexColor(value: unknown): value is string {
  return typeof value === "string" && HEX_COLOR.test(value);
}

/** A preset id stays, a custom colour is lower-cased, anything else is "classic". */
export function parseColorway(value: unknown): string {
  if (isHexColor(value)) return value.toLowerCase();
  if (typeof value === "string" && COLORWAYS.some((preset) => preset.id === value)) return value;
  return "classic";
}

type Hsl = readonly [h: number, s: number, l: number];

function pct(x: number): string {
  return String(roundHalfUp(10 * Math.min(100, Math.max(0, x))) / 10);
}

function triplet([h, s, l]: Hsl): string {
  return `${h} ${pct(s)}% ${pct(l)}%`;
}

function palette(
  h: number,
  s: number,
  l: number,
  lightBackground: boolean,
): Record<ColorwayTokenKey, string> {
  const step = (x: number) => (lightBackground ? l - x : l + x);
  const sCap = Math.min(s, 30);
  const bg = triplet([h, s, l]);
  const fg = triplet(lightBackground ? [h, 0.4 * sCap, 10] : [h, 0.5 * sCap, 95]);
  const mf = triplet(
    lightBackground ? [h, 0.3 * sCap, Math.min(42, l - 48)] : [h, 0.4 * sCap, Math.max(64, l + 52)],
  );
  const secondary = triplet([h, s, step(lightBackground ? 4 : 6)]);
  const border = triplet([h, 0.8 * s, step(lightBackground ? 10 : 9)]);
  return {
    "--background": bg,
    "--foreground": fg,
    "--card": bg,
    "--card-foreground": fg,
    "--popover": triplet([h, s, lightBackground ? Math.min(100, l + 1.5) : l + 3]),
    "--popover-foreground": fg,
    "--primary": fg,
    "--primary-foreground": bg,
    "--secondary": secondary,
    "--secondary-foreground": fg,
    "--muted": secondary,
    "--muted-foreground": mf,
    "--accent": triplet([h, s, step(lightBackground ? 6.5 : 8)]),
    "--accent-foreground": fg,
    "--border": border,
    "--input": border,
    "--ring": triplet([h, 0.3 * sCap, lightBackground ? 62 : 45]),
  };
}

function linear(v: number): number {
  return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
}

/** Hue, saturation and lightness of a "#rrggbb" colour, with its relative luminance. */
export function analyseHex(hex: string): {
  hue: number;
  saturation: number;
  lightness: number;
  luminance: number;
} {
  const [r, g, b] = [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16) / 255) as [
    number,
    number,
    number,
  ];
  const max = Math.max(r, g, b);
  const min = Math.min(r, g, b);
  const d = max - min;
  const l = (max + min) / 2;
  let hue = 0;
  if (d !== 0) {
    const h = max === r ? ((g - b) / d) % 6 : max === g ? (b - r) / d + 2 : (r - g) / d + 4;
    hue = roundHalfUp((60 * h + 360) % 360);
  }
  const saturation = d === 0 ? 0 : roundHalfUp((d / (1 - Math.abs(2 * l - 1))) * 100);
  return {
    hue,
    saturation,
    lightness: roundHalfUp(1000 * l) / 10,
    luminance: 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b),
  };
}

function classicTokens(dark: boolean): ColorwayTokens {
  const base = PALETTES[dark ? "dark" : "light"];
  return {
    classic: true,
    tokens: {},
    // The editor theme's own values, drawn from the stylesheet's tokens, apply as they stand.
    editor: {},
    darkText: !dark,
    background: `hsl(${base.background})`,
    foreground: `hsl(${base.foreground})`,
    sidebar: `hsl(${base.secondary})`,
    border: `hsl(${base.border})`,
    mutedForeground: `hsl(${base["muted-foreground"]})`,
  };
}

/** The token values, editor palette and preview colours of a colorway in one scheme. */
export function colorwayTokens(colorway: string, dark: boolean): ColorwayTokens {
  if (!colorway || colorway === "classic") return classicTokens(dark);
  let tokens: Record<ColorwayTokenKey, string>;
  let darkText: boolean;
  let background: string | null = null;
  if (isHexColor(colorway)) {
    const { hue, saturation, lightness, luminance } = analyseHex(colorway);
    if (dark) {
      darkText = false;
      tokens = palette(hue, 0.45 * Math.min(saturation, 40), 8, false);
    } else {
      darkText = luminance > 0.179;
      tokens = palette(hue, saturation, lightness, darkText);
      background = colorway.toLowerCase();
    }
  } else {
    const preset =
      COLORWAYS.find((entry) => entry.id === colorway) ?? (COLORWAYS[1] as ColorwayPreset);
    darkText = !dark;
    tokens = dark
      ? palette(preset.hue, preset.dark, 8, false)
      : palette(preset.hue, preset.light, 97, true);
  }
  const hsl = (key: ColorwayTokenKey) => `hsl(${tokens[key]})`;
  return {
    classic: false,
    tokens,
    editor: {
      "--pgw-fg": hsl("--foreground"),
      "--pgw-muted": hsl("--muted-foreground"),
      "--pgw-faint": `color-mix(in srgb, ${hsl("--muted-foreground")} 60%, ${hsl("--background")})`,
      "--pgw-surface": hsl("--popover"),
      "--pgw-border": hsl("--border"),
      "--pgw-code-bg": hsl("--muted"),
      "--pgw-callout-bg": hsl("--muted"),
    },
    darkText,
    background: background ?? hsl("--background"),
    foreground: hsl("--foreground"),
    sidebar: hsl("--secondary"),
    border: hsl("--border"),
    mutedForeground: hsl("--muted-foreground"),
  };
}
