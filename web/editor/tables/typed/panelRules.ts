// The rules behind the typed-table panels, apart from their markup: filter rules as they are
// added and changed, option colours and renames, and what the option picker lists.
import {
  FILTER_OPS_FOR_TYPE,
  MAX_FILTERS,
  OPTION_COLORS,
  type ColumnOption,
  type ColumnType,
  type OptionColor,
} from "./typedConstants";
import { cellTags, cellText, findOption } from "./typedValues";
import type { TableFilter, TypedColumn } from "./typedView";

/** A new rule on a column: its type's first operator and no value yet. */
export function newFilterRule(column: TypedColumn): TableFilter {
  return { col: column.id, op: FILTER_OPS_FOR_TYPE[column.type][0]!, value: "" };
}

/** True while another rule fits. */
export function canAddFilterRule(filters: readonly TableFilter[]): boolean {
  return filters.length < MAX_FILTERS;
}

/**
 * The rules once the filter panel opens on a column: a new rule for it when it has none and one
 * more fits; otherwise the same list.
 */
export function filtersOpenedOn(
  filters: readonly TableFilter[],
  column: TypedColumn,
): readonly TableFilter[] {
  if (filters.some((filter) => filter.col === column.id) || !canAddFilterRule(filters)) {
    return filters;
  }
  return [...filters, newFilterRule(column)];
}

/** A rule moved to another column: the operator stays when that type offers it; the value empties. */
export function ruleOnColumn(rule: TableFilter, column: TypedColumn): TableFilter {
  const ops = FILTER_OPS_FOR_TYPE[column.type];
  return { col: column.id, op: ops.includes(rule.op) ? rule.op : ops[0]!, value: "" };
}

/** The colour after `color` in the option colours, back to the first after the last. */
export function nextOptionColor(color: OptionColor): OptionColor {
  return OPTION_COLORS[(OPTION_COLORS.indexOf(color) + 1) % OPTION_COLORS.length]!;
}

/** The options with the one named `name` moved to its next colour. */
export function recoloredOptions(
  options: readonly ColumnOption[],
  name: string,
): readonly ColumnOption[] {
  return options.map((option) =>
    option.name === name ? { ...option, color: nextOptionColor(option.color) } : option,
  );
}

/** The name an option's field asks for, or null when the field should show the old name again. */
export function renameFromField(oldName: string, field: string): string | null {
  const name = field.trim();
  return name && name !== oldName ? name : null;
}

/** The values a cell shows as chosen: its tags in a multi-select column, else its one value. */
export function chosenValues(type: ColumnType, texts: readonly string[]): string[] {
  if (type === "multiSelect") return cellTags(texts);
  const value = cellText(texts);
  return value ? [value] : [];
}

/** The option picker's rows: options containing the query, then the query itself when it is new. */
export function pickerRows(
  options: readonly ColumnOption[],
  query: string,
): { matches: readonly ColumnOption[]; create: string | null } {
  const wanted = query.trim();
  const lower = wanted.toLowerCase();
  const matches = options.filter((option) => option.name.toLowerCase().includes(lower));
  return { matches, create: wanted && !findOption(options, wanted) ? wanted : null };
}

/** The picker's highlight after an arrow key: bounded by the rows, never wrapping. */
export function movedHighlight(at: number, by: 1 | -1, rows: number): number {
  return Math.max(0, Math.min(rows - 1, at + by));
}
