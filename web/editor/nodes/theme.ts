import type { EditorThemeClasses } from "lexical";

/** The classes the editor puts on the elements it draws. */
export const EDITOR_THEME: EditorThemeClasses = {
  paragraph: "pgw-p",
  heading: {
    h1: "pgw-h1",
    h2: "pgw-h2",
    h3: "pgw-h3",
    h4: "pgw-h4",
    h5: "pgw-h5",
    h6: "pgw-h6",
  },
  quote: "pgw-quote",
  code: "pgw-code",
  link: "pgw-link",
  toggle: "pgw-toggle",
  toggleTitle: "pgw-toggle-title",
  toggleContent: "pgw-toggle-content",
  callout: "pgw-callout",
  table: "pgw-table",
  tableRow: "pgw-tr",
  tableCell: "pgw-td",
  tableCellHeader: "pgw-th",
  tableCellSelected: "pgw-td-selected",
  tableSelection: "pgw-table-selection",
  tableScrollableWrapper: "pgw-table-wrap",
  list: {
    ul: "pgw-ul",
    ol: "pgw-ol",
    listitem: "pgw-li",
    listitemChecked: "pgw-check-checked",
    listitemUnchecked: "pgw-check-unchecked",
    nested: { listitem: "pgw-nested-li" },
  },
  text: {
    bold: "pgw-bold",
    italic: "pgw-italic",
    underline: "pgw-underline",
    strikethrough: "pgw-strike",
    code: "pgw-text-code",
  },
};
