/** The rows of the "Linked from" section: each linker once, titled as this device knows it. */
import type { BacklinkEntry } from "./backlinksStore";

export interface BacklinkRow {
  id: string;
  title: string;
  icon: string | null;
}

interface KnownPage {
  title: string;
  icon: string | null;
}

const collator = new Intl.Collator(undefined, { numeric: true, sensitivity: "base" });

/**
 * Own pages give their present title and vanish in the trash; shared pages their shared title;
 * otherwise only a server entry with a title is shown. Titled rows first, then by title and id.
 */
export function backlinkRows(
  entries: readonly BacklinkEntry[] | null,
  own: ReadonlyMap<string, KnownPage>,
  trashed: ReadonlySet<string>,
  shared: ReadonlyMap<string, KnownPage>,
): BacklinkRow[] {
  if (!entries) return [];
  const rows = new Map<string, BacklinkRow>();
  for (const entry of entries) {
    if (rows.has(entry.id)) continue;
    const mine = own.get(entry.id);
    const known = mine ?? shared.get(entry.id);
    if (mine && trashed.has(entry.id)) continue;
    if (known) rows.set(entry.id, { id: entry.id, title: known.title, icon: known.icon });
    else if (typeof entry.title === "string")
      rows.set(entry.id, { id: entry.id, title: entry.title, icon: entry.icon ?? null });
  }
  const blank = (row: BacklinkRow) => (row.title.trim() === "" ? 1 : 0);
  return [...rows.values()].sort(
    (a, b) =>
      blank(a) - blank(b) ||
      collator.compare(a.title, b.title) ||
      (a.id < b.id ? -1 : a.id > b.id ? 1 : 0),
  );
}

/** "1 linked page", "3 linked pages". */
export function backlinksLabel(count: number): string {
  return count === 1 ? "1 linked page" : `${count} linked pages`;
}
