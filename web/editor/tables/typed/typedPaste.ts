import type { ColumnType } from "./typedConstants";
import { cellTags, cellText, strictCanonical } from "./typedValues";

/** Tab-separated rows; a cell opening with a quote is quoted only when its closing quote ends it. */
export function parseTsv(text: string): string[][] {
  const source = text.replace(/\r\n?/g, "\n");
  const rows: string[][] = [];
  let row: string[] = [];
  let at = 0;
  while (at <= source.length) {
    let cell: string | null = null;
    if (source[at] === '"') {
      let value = "";
      let scan = at + 1;
      while (scan < source.length) {
        if (source[scan] === '"') {
          if (source[scan + 1] === '"') {
            value += '"';
            scan += 2;
            continue;
          }
          const after = source[scan + 1];
          if (after === undefined || after === "\t" || after === "\n") {
            cell = value;
            at = scan + 1;
          }
          break;
        }
        value += source[scan];
        scan += 1;
      }
    }
    if (cell === null) {
      let end = at;
      while (end < source.length && source[end] !== "\t" && source[end] !== "\n") end += 1;
      cell = source.slice(at, end);
      at = end;
    }
    row.push(cell);
    const separator = source[at];
    at += 1;
    if (separator === "\t") continue;
    rows.push(row);
    row = [];
    // A newline that ends the text adds no row.
    if (separator === undefined || at >= source.length) break;
  }
  return rows;
}

/** What a paste into a typed cell becomes: a grid to write, or null for the editor's own paste. */
export function pasteGrid(
  text: string,
  type: ColumnType,
  context: { fromTable: boolean; cellEmpty: boolean },
): string[][] | null {
  const body = text.replace(/\r?\n$/, "");
  if (!body.trim()) return null;
  const lines = body.includes("\n") || body.includes("\r");
  const freeText = type === "text" || type === "url";
  if (body.includes("\t") || (lines && (context.fromTable || !freeText))) {
    const grid = parseTsv(body);
    if (grid.length > 1 || (grid[0]?.length ?? 0) > 1) return grid;
  }
  if (freeText) return null;
  if (type === "number" && !context.cellEmpty) return null;
  return [[body]];
}

/** The paragraphs a pasted value becomes in a column of the type. */
export function pastedCellTexts(type: ColumnType, text: string): string[] {
  const lines = text.replace(/\r\n?/g, "\n").split("\n");
  switch (type) {
    case "text":
    case "url":
      return lines;
    case "number":
    case "date":
    case "checkbox": {
      const canonical = strictCanonical(type, text);
      return canonical === null ? lines : [canonical];
    }
    case "select":
      return [cellText(lines)];
    case "multiSelect": {
      const tags = cellTags(lines);
      return tags.length > 0 ? tags : [""];
    }
  }
}
