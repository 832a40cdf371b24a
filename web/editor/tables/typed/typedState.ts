import { createState } from "lexical";
import {
  COLUMN_TYPES,
  FILTER_OPS,
  MAX_COLUMN_ID_LENGTH,
  MAX_FILTERS,
  MAX_OPTIONS,
  MAX_VALUE_LENGTH,
  OPTION_COLORS,
  type ColumnOption,
  type ColumnType,
  type FilterOp,
  type OptionColor,
} from "./typedConstants";
import type { TableFilter, TableSort } from "./typedView";

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** Select options from saved data: trimmed, capped, without blank or repeated names. */
export function parseOptions(value: unknown): ColumnOption[] {
  if (!Array.isArray(value)) return [];
  const options: ColumnOption[] = [];
  const seen = new Set<string>();
  for (const entry of value) {
    if (options.length >= MAX_OPTIONS) break;
    if (!isRecord(entry) || typeof entry.name !== "string") continue;
    const name = entry.name.trim().slice(0, MAX_VALUE_LENGTH);
    const key = name.toLowerCase();
    if (!name || seen.has(key)) continue;
    seen.add(key);
    const color = OPTION_COLORS.includes(entry.color as OptionColor)
      ? (entry.color as OptionColor)
      : "gray";
    options.push({ name, color });
  }
  return options;
}

/** A sort from saved data, or null. */
export function parseSort(value: unknown): TableSort | null {
  if (!isRecord(value) || typeof value.col !== "string" || value.col === "") return null;
  return {
    col: value.col.slice(0, MAX_COLUMN_ID_LENGTH),
    dir: value.dir === "desc" ? "desc" : "asc",
  };
}

/** Filters from saved data: malformed rules skipped, values capped, at most eight kept. */
export function parseFilters(value: unknown): TableFilter[] {
  if (!Array.isArray(value)) return [];
  const filters: TableFilter[] = [];
  for (const entry of value) {
    if (filters.length >= MAX_FILTERS) break;
    if (!isRecord(entry) || typeof entry.col !== "string" || entry.col === "") continue;
    if (!FILTER_OPS.includes(entry.op as FilterOp)) continue;
    filters.push({
      col: entry.col.slice(0, MAX_COLUMN_ID_LENGTH),
      op: entry.op as FilterOp,
      value: typeof entry.value === "string" ? entry.value.slice(0, MAX_VALUE_LENGTH) : "",
    });
  }
  return filters;
}

const sameJson = (a: unknown, b: unknown) => JSON.stringify(a) === JSON.stringify(b);

/** On the table: whether it is typed. */
export const typedState = createState("pgwTyped", { parse: (value) => value === true });
/** On the table: the sort view. */
export const sortState = createState("pgwSort", { parse: parseSort, isEqual: sameJson });
/** On the table: the filter rules. */
export const filtersState = createState("pgwFilters", { parse: parseFilters, isEqual: sameJson });
/** On a header cell: the column's id. */
export const columnIdState = createState("pgwColId", {
  parse: (value) => (typeof value === "string" ? value.slice(0, MAX_COLUMN_ID_LENGTH) : ""),
});
/** On a header cell: the column's type. */
export const columnTypeState = createState("pgwColType", {
  parse: (value): ColumnType =>
    COLUMN_TYPES.includes(value as ColumnType) ? (value as ColumnType) : "text",
});
/** On a header cell: the select options. */
export const columnOptionsState = createState("pgwColOptions", {
  parse: parseOptions,
  isEqual: sameJson,
});
