/** The kinds of values a typed column holds. */
export const COLUMN_TYPES = [
  "text",
  "number",
  "select",
  "multiSelect",
  "date",
  "checkbox",
  "url",
] as const;
export type ColumnType = (typeof COLUMN_TYPES)[number];

export const COLUMN_TYPE_LABELS: Record<ColumnType, string> = {
  text: "Text",
  number: "Number",
  select: "Select",
  multiSelect: "Multi-select",
  date: "Date",
  checkbox: "Checkbox",
  url: "URL",
};

export const OPTION_COLORS = [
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
export type OptionColor = (typeof OPTION_COLORS)[number];

export const FILTER_OPS = [
  "is",
  "isNot",
  "contains",
  "notContains",
  "isEmpty",
  "isNotEmpty",
  "before",
  "after",
  "checked",
  "unchecked",
] as const;
export type FilterOp = (typeof FILTER_OPS)[number];

/** The operators each type offers; the first is a new rule's operator. */
export const FILTER_OPS_FOR_TYPE: Record<ColumnType, readonly FilterOp[]> = {
  text: ["contains", "notContains", "is", "isNot", "isEmpty", "isNotEmpty"],
  url: ["contains", "notContains", "is", "isNot", "isEmpty", "isNotEmpty"],
  number: ["is", "isNot", "before", "after", "isEmpty", "isNotEmpty"],
  date: ["is", "before", "after", "isEmpty", "isNotEmpty"],
  select: ["is", "isNot", "isEmpty", "isNotEmpty"],
  multiSelect: ["contains", "notContains", "isEmpty", "isNotEmpty"],
  checkbox: ["checked", "unchecked"],
};

export const MAX_FILTERS = 8;
export const MAX_OPTIONS = 100;
/** Longest option name and filter value. */
export const MAX_VALUE_LENGTH = 200;
export const MAX_COLUMN_ID_LENGTH = 40;

/** The stored text of a ticked checkbox cell; an unticked one is empty. */
export const CHECKED_TEXT = "Yes";

/** A select option. */
export interface ColumnOption {
  name: string;
  color: OptionColor;
}

/** The columns of a new typed table. */
export const NEW_TYPED_COLUMNS: readonly {
  name: string;
  type: ColumnType;
  options: readonly ColumnOption[];
}[] = [
  { name: "Name", type: "text", options: [] },
  {
    name: "Status",
    type: "select",
    options: [
      { name: "Not started", color: "gray" },
      { name: "In progress", color: "blue" },
      { name: "Done", color: "green" },
    ],
  },
  { name: "Date", type: "date", options: [] },
];

const GENERAL_LABELS: Record<FilterOp, string> = {
  is: "Is",
  isNot: "Is not",
  contains: "Contains",
  notContains: "Does not contain",
  isEmpty: "Is empty",
  isNotEmpty: "Is not empty",
  before: "Is before",
  after: "Is after",
  checked: "Is checked",
  unchecked: "Is not checked",
};

/** The words an operator shows as, for a column type. */
export function filterOpLabel(op: FilterOp, type: ColumnType): string {
  if (type === "number" && op === "before") return "Less than";
  if (type === "number" && op === "after") return "Greater than";
  if (type === "multiSelect" && op === "contains") return "Has";
  if (type === "multiSelect" && op === "notContains") return "Does not have";
  return GENERAL_LABELS[op];
}

/** False for the operators that test the cell alone. */
export function filterNeedsValue(op: FilterOp): boolean {
  return op !== "isEmpty" && op !== "isNotEmpty" && op !== "checked" && op !== "unchecked";
}

/** Words read as a ticked box. */
export const CHECKBOX_TRUE = new Set([
  "yes",
  "y",
  "true",
  "1",
  "x",
  "[x]",
  "\u2713",
  "\u2714",
  "\u2611",
  "checked",
  "on",
  "done",
]);
/** Words read as an empty box. */
export const CHECKBOX_FALSE = new Set([
  "",
  "no",
  "n",
  "false",
  "0",
  "[ ]",
  "\u2610",
  "unchecked",
  "off",
]);
/** Words that make a column a checkbox column when every value is one of them. */
export const CHECKBOX_COLUMN_WORDS = new Set([
  "yes",
  "no",
  "true",
  "false",
  "[x]",
  "[ ]",
  "\u2713",
  "\u2714",
  "\u2611",
  "\u2610",
  "checked",
  "unchecked",
  "done",
]);
