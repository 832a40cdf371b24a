/** How ink looks: colours per tool and theme, the width steps and the outline's smoothing. */
import type { InkColor, InkTool } from "./inkStrokes";

/** Widths in points of the thin, medium and thick steps of each tool. */
export const INK_WIDTHS: Record<InkTool, readonly [number, number, number]> = {
  pen: [2, 4, 7],
  highlighter: [12, 18, 26],
};

export const COLOR_LABELS: Record<InkColor, string> = {
  ink: "Black",
  blue: "Blue",
  red: "Red",
  green: "Green",
  yellow: "Yellow",
};

export type InkTheme = "light" | "dark";

const PEN_COLORS: Record<InkColor, Record<InkTheme, string>> = {
  ink: { light: "#171717", dark: "#f5f5f5" },
  blue: { light: "#2563eb", dark: "#60a5fa" },
  red: { light: "#dc2626", dark: "#f87171" },
  green: { light: "#16a34a", dark: "#4ade80" },
  yellow: { light: "#ca8a04", dark: "#facc15" },
};

const HIGHLIGHTER_COLORS: Record<InkColor, Record<InkTheme, string>> = {
  ink: { light: "#a3a3a3", dark: "#737373" },
  blue: { light: "#60a5fa", dark: "#2563eb" },
  red: { light: "#f87171", dark: "#dc2626" },
  green: { light: "#4ade80", dark: "#16a34a" },
  yellow: { light: "#facc15", dark: "#ca8a04" },
};

export const HIGHLIGHT_OPACITY: Record<InkTheme, number> = { light: 0.4, dark: 0.45 };
/** Strokes whose block's text changed since they were drawn. */
export const STALE_OPACITY = 0.35;

/** The colour a tool draws a named colour with; an unknown name draws as "ink". */
export function inkColor(tool: InkTool, color: string, theme: InkTheme): string {
  const table = tool === "highlighter" ? HIGHLIGHTER_COLORS : PEN_COLORS;
  return (table[color as InkColor] ?? table.ink)[theme];
}

/** Options of the stroke-outline computation. */
export interface OutlineOptions {
  size: number;
  thinning: number;
  smoothing: number;
  streamline: number;
  simulatePressure: boolean;
  last: boolean;
}

/** A highlighter keeps an even width; a pen thins with lighter pressure. */
export function strokeOptions(tool: InkTool, size: number, finished: boolean): OutlineOptions {
  const shape =
    tool === "highlighter"
      ? { thinning: 0, smoothing: 0.5, streamline: 0.5 }
      : { thinning: 0.6, smoothing: 0.5, streamline: 0.4 };
  return { size, ...shape, simulatePressure: false, last: finished };
}

const short = (value: number) => String(Math.round(value * 100) / 100 + 0);

/** An outline polygon as a closed SVG path of quadratic curves through its midpoints. */
export function outlinePath(outline: readonly (readonly number[])[]): string {
  if (outline.length < 2) return "";
  const parts: string[] = ["M", short(outline[0]?.[0] ?? 0), short(outline[0]?.[1] ?? 0), "Q"];
  outline.forEach(([x = 0, y = 0], index) => {
    const [nx = 0, ny = 0] = outline[(index + 1) % outline.length] ?? [];
    parts.push(short(x), short(y), short((x + nx) / 2), short((y + ny) / 2));
  });
  parts.push("Z");
  return parts.join(" ");
}
