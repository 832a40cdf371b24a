import { estimatedTextBox, type FontMetrics } from "./caretGeometry";

/** The font of the text at the caret, as the page computes it. */
export interface CaretFont {
  style: string;
  weight: string;
  /** In px. */
  size: number;
  family: string;
}

/** Measures font metrics on a hidden element of the root; measured once per font and script. */
export interface FontProbe {
  metrics(font: CaretFont, arabic: boolean): FontMetrics;
  /** Forgets measurements, e.g. once web fonts have loaded and changed them. */
  clear(): void;
  dispose(): void;
}

const ARABIC_FAMILY_PREFIX = "pgw arabic";
const ARABIC_LETTER = /[\u0600-\u06ff\u0750-\u077f\u08a0-\u08ff\ufb50-\ufdff\ufe70-\ufeff]/;
// Beh has the tallest ordinary shape among the letters that join, so it stands for Arabic text.
const ARABIC_SAMPLE = "\u0628";

/** Whether a character is written in the Arabic script. */
export function isArabicChar(char: string): boolean {
  return ARABIC_LETTER.test(char);
}

/** The family list without its "Pgw Arabic" entries: the faces Latin text is actually drawn in. */
export function familyWithoutArabic(family: string): string {
  const kept = family
    .split(",")
    .map((entry) => entry.trim())
    .filter((entry) => {
      const name = entry.replace(/^["']|["']$/g, "").toLowerCase();
      return entry !== "" && !name.startsWith(ARABIC_FAMILY_PREFIX);
    });
  return kept.length > 0 ? kept.join(", ") : family;
}

interface ProbeLine {
  text: HTMLSpanElement;
  base: HTMLSpanElement;
}

function probeLine(doc: Document, parent: HTMLElement): ProbeLine {
  const line = doc.createElement("div");
  const text = doc.createElement("span");
  const base = doc.createElement("span");
  base.className = "pgw-caret-probe-base";
  line.append(text, base);
  parent.append(line);
  return { text, base };
}

function setFont(span: HTMLSpanElement, font: CaretFont, family: string, sample: string): void {
  span.style.fontStyle = font.style;
  span.style.fontWeight = font.weight;
  span.style.fontSize = `${font.size}px`;
  span.style.fontFamily = family;
  span.textContent = sample;
}

/** Builds the hidden probe inside the root. */
export function createFontProbe(root: HTMLElement): FontProbe {
  const doc = root.ownerDocument;
  const probe = doc.createElement("div");
  probe.className = "pgw-caret-probe";
  probe.setAttribute("aria-hidden", "true");
  const full = probeLine(doc, probe);
  const drawn = probeLine(doc, probe);
  root.append(probe);
  const cache = new Map<string, FontMetrics>();

  const measure = (font: CaretFont, arabic: boolean): FontMetrics => {
    const sample = arabic ? ARABIC_SAMPLE : "x";
    setFont(full.text, font, font.family, sample);
    setFont(drawn.text, font, arabic ? font.family : familyWithoutArabic(font.family), sample);
    const fullBox = full.text.getBoundingClientRect();
    const drawnBox = drawn.text.getBoundingClientRect();
    if (fullBox.height === 0 || drawnBox.height === 0) return estimatedTextBox(font.size);
    const fullAscent = full.base.getBoundingClientRect().top - fullBox.top;
    const drawnAscent = drawn.base.getBoundingClientRect().top - drawnBox.top;
    return { boxH: fullBox.height, glyphH: drawnBox.height, shift: fullAscent - drawnAscent };
  };

  return {
    metrics(font, arabic) {
      const key = `${font.style}|${font.weight}|${font.size}|${font.family}|${arabic ? "ar" : "la"}`;
      let metrics = cache.get(key);
      if (!metrics) {
        metrics = measure(font, arabic);
        cache.set(key, metrics);
      }
      return metrics;
    },
    clear: () => cache.clear(),
    dispose: () => probe.remove(),
  };
}
