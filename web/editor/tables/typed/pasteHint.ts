import { MAX_TABLE_COLUMNS, MAX_TABLE_ROWS } from "../../table-rules/tableModel";

/** What to tell the user after a paste into a typed table, or null when nothing needs saying. */
export function pasteHint(result: { hidden: number; cut: boolean }): string | null {
  const parts: string[] = [];
  if (result.hidden > 0) {
    parts.push(
      result.hidden === 1
        ? "1 pasted row hidden by the filter"
        : `${result.hidden} pasted rows hidden by the filter`,
    );
  }
  if (result.cut) {
    parts.push(
      `Only ${MAX_TABLE_ROWS} rows and ${MAX_TABLE_COLUMNS} columns fit; the rest was not pasted`,
    );
  }
  return parts.length > 0 ? parts.join(" · ") : null;
}
