import fs from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import type { Plugin } from "vite";
import { COMMON_EMOJI } from "./commonEmoji";

const require = createRequire(import.meta.url);

const EMOJI_MODULE = "virtual:pgw-emoji-groups";
const FONT_PREFIX = "virtual:pgw-arabic-font/";
const DEFAULT_FACES = "virtual:pgw-arabic-default.css";

/** The npm font package behind each lazily loaded Arabic font. */
const FONT_PACKAGES: Record<string, string> = {
  plex: "ibm-plex-sans-arabic",
  naskh: "noto-naskh-arabic",
  amiri: "amiri",
  kufi: "noto-kufi-arabic",
  cairo: "cairo",
  tajawal: "tajawal",
};

const EMOJI_GROUPS: readonly [number, string, string][] = [
  [0, "smileys", "Smileys & Emotion"],
  [1, "people", "People & Body"],
  [3, "nature", "Animals & Nature"],
  [4, "food", "Food & Drink"],
  [5, "travel", "Travel & Places"],
  [6, "activities", "Activities"],
  [7, "objects", "Objects"],
  [8, "symbols", "Symbols"],
  [9, "flags", "Flags"],
];

interface EmojibaseEntry {
  label: string;
  hexcode: string;
  emoji: string;
  tags?: string[];
  group?: number;
  order?: number;
  type: number;
}

function packageFile(pkg: string, file: string): string {
  return path.join(path.dirname(require.resolve(`${pkg}/package.json`)), file);
}

function fontDataUrl(pkg: string, weight: number): string {
  const file = packageFile(`@fontsource/${pkg}`, `files/${pkg}-arabic-${weight}-normal.woff2`);
  return `data:font/woff2;base64,${fs.readFileSync(file).toString("base64")}`;
}

function fontRange(pkg: string): string {
  const ranges = JSON.parse(
    fs.readFileSync(packageFile(`@fontsource/${pkg}`, "unicode.json"), "utf8"),
  );
  return ranges.arabic as string;
}

// Emojibase appends U+FE0F even where the emoji already shows in colour by default; inserting it there only bloats text.
function insertedForm(entry: EmojibaseEntry): string {
  if (entry.type === 1 && !entry.hexcode.includes("FE0F") && entry.emoji.endsWith("\uFE0F")) {
    return entry.emoji.slice(0, -1);
  }
  return entry.emoji;
}

function sentenceCase(label: string): string {
  return label.charAt(0).toUpperCase() + label.slice(1);
}

function clean(text: string): string {
  return text.replace(/[\t\n]/g, " ");
}

/** The emoji table as (key, title, tab-separated lines) triples, built from the emoji data package. */
export function buildEmojiGroups(): [string, string, string][] {
  const data = JSON.parse(
    fs.readFileSync(packageFile("emojibase-data", "en/data.json"), "utf8"),
  ) as EmojibaseEntry[];
  const common = new Set(COMMON_EMOJI.map((emoji) => emoji.replace(/\uFE0F/g, "")));
  const sorted = [...data].sort((a, b) => (a.order ?? 0) - (b.order ?? 0));
  return EMOJI_GROUPS.map(([group, key, title]) => {
    const lines = sorted
      .filter((entry) => entry.group === group)
      .map((entry) => {
        const emoji = insertedForm(entry);
        const fields = [
          emoji,
          clean(sentenceCase(entry.label)),
          clean((entry.tags ?? []).join(" ").toLowerCase()),
        ];
        if (common.has(emoji.replace(/\uFE0F/g, ""))) fields.push("1");
        return fields.join("\t");
      });
    return [key, title, lines.join("\n")];
  });
}

function arabicDefaultCss(): string {
  const pkg = FONT_PACKAGES.plex as string;
  // The default faces cover the whole Arabic block in one shorthand, matching the chunk's coverage elsewhere.
  const range = fontRange(pkg).replace("U+0600-06FF", "U+6??");
  return [400, 600, 700]
    .map(
      (weight) =>
        `@font-face{font-family:'Pgw Arabic';font-style:normal;font-display:swap;font-weight:${weight};` +
        `src:url(${fontDataUrl(pkg, weight)}) format('woff2');size-adjust:112%;unicode-range:${range};}`,
    )
    .join("\n");
}

/** Serves the emoji table, the Arabic font chunks and the default Arabic faces as build-time modules. */
export function uiDataPlugin(): Plugin {
  return {
    name: "pagewell-ui-data",
    enforce: "pre",
    resolveId(id) {
      if (id === EMOJI_MODULE || id.startsWith(FONT_PREFIX)) return `\0${id}`;
      if (id === DEFAULT_FACES) return `/@pgw/arabic-default.css`;
      return null;
    },
    load(id) {
      if (id === `\0${EMOJI_MODULE}`) {
        return `export const EMOJI_GROUPS = ${JSON.stringify(buildEmojiGroups())};\nexport default EMOJI_GROUPS;\n`;
      }
      if (id.startsWith(`\0${FONT_PREFIX}`)) {
        const pkg = FONT_PACKAGES[id.slice(FONT_PREFIX.length + 1)];
        if (!pkg) throw new Error(`Unknown Arabic font chunk: ${id}`);
        const files = {
          range: fontRange(pkg),
          w400: fontDataUrl(pkg, 400),
          w700: fontDataUrl(pkg, 700),
        };
        return `export default ${JSON.stringify(files)};\n`;
      }
      if (id === `/@pgw/arabic-default.css`) return arabicDefaultCss();
      return null;
    },
  };
}
