import {
  CHECKBOX_COLUMN_WORDS,
  CHECKBOX_FALSE,
  CHECKBOX_TRUE,
  CHECKED_TEXT,
  MAX_OPTIONS,
  MAX_VALUE_LENGTH,
  OPTION_COLORS,
  type ColumnOption,
  type ColumnType,
} from "./typedConstants";

const DECIMAL = /^[+-]?(?:\d+(?:\.\d*)?|\.\d+)(?:[eE][+-]?\d+)?$/;
const GROUPED = /^[+-]?\d{1,3}(?:[, _\u00A0\u202F]\d{3})+(?:\.\d*)?$/;
const LOOSE_NOISE = /[\s\u00A0\u202F_,]/g;
const MAX_SIGNIFICANT_DIGITS = 15;

/** A number read leniently (spaces, "_" and "," dropped, one trailing "%"), or null. */
export function parseNumber(text: string): number | null {
  let bare = text.replace(LOOSE_NOISE, "");
  if (bare.endsWith("%")) bare = bare.slice(0, -1);
  if (!DECIMAL.test(bare)) return null;
  const value = Number(bare);
  return Number.isFinite(value) ? value : null;
}

/** A number written plainly or in whole groups of three, with at most 15 significant digits. */
export function parseStrictNumber(text: string): number | null {
  const trimmed = text.trim();
  if (!DECIMAL.test(trimmed) && !GROUPED.test(trimmed)) return null;
  const mantissa = trimmed.replace(/[eE].*$/, "").replace(/[^\d]/g, "");
  const significant = mantissa.replace(/^0+/, "").replace(/0+$/, "");
  if (significant.length > MAX_SIGNIFICANT_DIGITS) return null;
  return parseNumber(trimmed);
}

/** Integers as plain digits; others rounded to 15 significant digits, shortest form. */
export function formatNumber(value: number): string {
  if (Number.isInteger(value) && Math.abs(value) < 1e21) return value.toFixed(0);
  return String(Number(value.toPrecision(MAX_SIGNIFICANT_DIGITS)));
}

const MONTHS = ["jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"];
const WEEKDAYS = ["mon", "tue", "wed", "thu", "fri", "sat", "sun"];
const NUMERIC_DATE = /^(\d{4})[-/.](\d{1,2})[-/.](\d{1,2})(?=$|T| )/;
const MONTH_WORD = /^([a-z]{3})[a-z]*\.?$/i;
const DAY_WORD = /^(\d{1,2})(?:st|nd|rd|th)?$/i;

function isoDate(year: number, month: number, day: number): string | null {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return null;
  const days = new Date(Date.UTC(2000, month, 0)).getUTCDate();
  const leap = (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;
  if (day > (month === 2 ? (leap ? 29 : 28) : days)) return null;
  return `${String(year).padStart(4, "0")}-${String(month).padStart(2, "0")}-${String(day).padStart(2, "0")}`;
}

function monthOf(word: string): number | null {
  const match = MONTH_WORD.exec(word);
  const index = match ? MONTHS.indexOf((match[1] as string).toLowerCase()) : -1;
  return index >= 0 ? index + 1 : null;
}

function isWeekday(word: string): boolean {
  const match = MONTH_WORD.exec(word);
  return match !== null && WEEKDAYS.includes((match[1] as string).toLowerCase());
}

/** A date from a numeric (2024-3-5, 2024/03/05) or a named form (March 5th, 2024), or null. */
export function parseDate(text: string): string | null {
  const trimmed = text.trim();
  const numeric = NUMERIC_DATE.exec(trimmed);
  if (numeric) return isoDate(Number(numeric[1]), Number(numeric[2]), Number(numeric[3]));
  if (!/[a-z]/i.test(trimmed) || !/\b\d{4}\b/.test(trimmed)) return null;
  const words = trimmed.split(/[\s,]+/).filter(Boolean);
  const month = words.map(monthOf).find((found) => found !== null);
  const year = words.find((word) => /^\d{4}$/.test(word));
  const day = words.map((word) => DAY_WORD.exec(word)).find((found) => found !== null);
  if (!month || !year || !day) return null;
  return isoDate(Number(year), month, Number(day[1]));
}

/** A date whose whole text is one date: the numeric form alone, or one year, day, month and weekday at most. */
export function parseStrictDate(text: string): string | null {
  const trimmed = text.trim();
  if (/^\d{4}[-/.]\d{1,2}[-/.]\d{1,2}$/.test(trimmed)) return parseDate(trimmed);
  const words = trimmed.replace(/[,.]/g, " ").split(/\s+/).filter(Boolean);
  let years = 0;
  let days = 0;
  let months = 0;
  let weekdays = 0;
  for (const word of words) {
    if (/^\d{4}$/.test(word)) years += 1;
    else if (DAY_WORD.test(word)) days += 1;
    else if (monthOf(word) !== null) months += 1;
    else if (isWeekday(word)) weekdays += 1;
    else return null;
  }
  if (years !== 1 || days !== 1 || months !== 1 || weekdays > 1) return null;
  return parseDate(words.join(" "));
}

/** The local date as YYYY-MM-DD. */
export function todayIso(date: Date = new Date()): string {
  return isoDate(date.getFullYear(), date.getMonth() + 1, date.getDate()) ?? "";
}

/** True or false by the checkbox words, else null. */
export function parseCheckbox(text: string): boolean | null {
  const word = text.trim().toLowerCase();
  if (CHECKBOX_TRUE.has(word) || /^(?:yes)+$/.test(word)) return true;
  if (CHECKBOX_FALSE.has(word)) return false;
  return null;
}

/** True for one run of non-space text starting like a web or mail link. */
export function looksLikeUrl(text: string): boolean {
  return /^(?:https?:\/\/|mailto:|www\.)\S*$/i.test(text.trim());
}

/** The trimmed, non-empty texts joined with one space. */
export function cellText(texts: readonly string[]): string {
  return texts
    .map((text) => text.trim())
    .filter(Boolean)
    .join(" ");
}

/** The texts split at commas, trimmed, without blanks and without case-insensitive repeats. */
export function cellTags(texts: readonly string[]): string[] {
  const seen = new Set<string>();
  const tags: string[] = [];
  for (const tag of texts.flatMap((text) => text.split(","))) {
    const trimmed = tag.trim();
    const key = trimmed.toLowerCase();
    if (!trimmed || seen.has(key)) continue;
    seen.add(key);
    tags.push(trimmed);
  }
  return tags;
}

/** The canonical text a strict parse gives for a type, or null when it does not parse. */
export function strictCanonical(type: ColumnType, text: string): string | null {
  if (type === "number") {
    const value = parseStrictNumber(text);
    return value === null ? null : formatNumber(value);
  }
  if (type === "date") return parseStrictDate(text);
  if (type === "checkbox") {
    const value = parseCheckbox(text);
    return value === null ? null : value ? CHECKED_TEXT : "";
  }
  return null;
}

/** Empty cells are valid; numbers, dates and checkboxes must parse. */
export function isValidValue(type: ColumnType, texts: readonly string[]): boolean {
  const text = cellText(texts);
  if (!text) return true;
  if (type === "number") return parseNumber(text) !== null;
  if (type === "date") return parseDate(text) !== null;
  if (type === "checkbox") return parseCheckbox(text) !== null;
  return true;
}

/** A cell's texts after its column changes type; what does not convert is kept as it was. */
export function coerceCell(texts: readonly string[], from: ColumnType, to: ColumnType): string[] {
  if (from === to) return [...texts];
  const joined = from === "multiSelect" ? cellTags(texts).join(", ") : cellText(texts);
  if (!joined) return [""];
  switch (to) {
    case "text":
    case "url":
      return from === "select" || from === "multiSelect" ? [joined] : [...texts];
    case "number":
    case "date":
    case "checkbox": {
      const canonical = strictCanonical(to, joined);
      return canonical === null ? [...texts] : [canonical];
    }
    case "select":
      return [joined];
    case "multiSelect": {
      const tags = from === "multiSelect" ? cellTags(texts) : cellTags([joined]);
      return tags.length > 0 ? tags : [""];
    }
  }
}

/** The option with that name, compared trimmed and case-insensitively. */
export function findOption(
  options: readonly ColumnOption[],
  name: string,
): ColumnOption | undefined {
  const key = name.trim().toLowerCase();
  return options.find((option) => option.name.toLowerCase() === key);
}

/** The options with every new name appended (up to the limit), each in the next colour. */
export function withOptionsFor(
  options: readonly ColumnOption[],
  names: readonly string[],
): ColumnOption[] {
  const next = [...options];
  for (const raw of names) {
    if (next.length >= MAX_OPTIONS) break;
    const name = raw.trim().slice(0, MAX_VALUE_LENGTH);
    if (!name || findOption(next, name)) continue;
    next.push({ name, color: OPTION_COLORS[(next.length + 5) % OPTION_COLORS.length]! });
  }
  return next;
}

/** The type a column's values suggest; empty values count for nothing. */
export function inferColumnType(values: readonly string[]): ColumnType {
  const given = values.map((value) => value.trim()).filter(Boolean);
  if (given.length === 0) return "text";
  if (given.every((value) => parseStrictNumber(value) !== null)) return "number";
  if (given.every((value) => /^\d{4}-\d{2}-\d{2}/.test(value) && parseDate(value) !== null))
    return "date";
  if (given.every((value) => CHECKBOX_COLUMN_WORDS.has(value.toLowerCase()))) return "checkbox";
  if (given.every(looksLikeUrl)) return "url";
  return "text";
}

/** A new column id: 8 random base-36 characters. */
export function newColumnId(random: () => number = Math.random): string {
  let id = "";
  for (let i = 0; i < 8; i += 1) id += Math.floor(random() * 36).toString(36);
  return id;
}
