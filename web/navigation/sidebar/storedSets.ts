import { useCallback, useState } from "react";

/** The local-storage key of the user's collapsed sections. */
export const collapsedKey = (userId: string) => `sidebar-collapsed-sections:${userId}`;
/** The local-storage key of the sections whose fold the user opened. */
export const expandedFoldsKey = (userId: string) => `sidebar-expanded-folds:${userId}`;

/** A stored set of ids; anything but a JSON array of texts reads as empty. */
export function readIdSet(raw: string | null): ReadonlySet<string> {
  if (!raw) return new Set();
  try {
    const value: unknown = JSON.parse(raw);
    if (Array.isArray(value) && value.every((id) => typeof id === "string")) return new Set(value);
  } catch {
    // A damaged value counts as no choice made.
  }
  return new Set();
}

function write(key: string, ids: ReadonlySet<string>): void {
  try {
    if (ids.size === 0) localStorage.removeItem(key);
    else localStorage.setItem(key, JSON.stringify([...ids]));
  } catch {
    // Storage may be full or off; the choice still holds for this session.
  }
}

function read(key: string): ReadonlySet<string> {
  try {
    return readIdSet(localStorage.getItem(key));
  } catch {
    return new Set();
  }
}

/** A set of section ids kept in local storage under one key. */
function useStoredIdSet(key: string) {
  const [ids, setIds] = useState(() => read(key));
  const update = useCallback(
    (change: (next: Set<string>) => void) =>
      setIds((current) => {
        const next = new Set(current);
        change(next);
        write(key, next);
        return next;
      }),
    [key],
  );
  const toggle = useCallback(
    (id: string) => update((next) => (next.has(id) ? next.delete(id) : next.add(id))),
    [update],
  );
  const add = useCallback(
    (id: string) => {
      if (!ids.has(id)) update((next) => next.add(id));
    },
    [ids, update],
  );
  const remove = useCallback(
    (id: string) => {
      if (ids.has(id)) update((next) => next.delete(id));
    },
    [ids, update],
  );
  return { ids, toggle, add, remove };
}

/** The user's collapsed sections. */
export function useCollapsedSections(userId: string) {
  const { ids, toggle, remove } = useStoredIdSet(collapsedKey(userId));
  return { collapsed: ids, toggle, expandSection: remove };
}

/** The sections whose fold the user opened. */
export function useExpandedFolds(userId: string) {
  const { ids, toggle, add } = useStoredIdSet(expandedFoldsKey(userId));
  return { expandedFolds: ids, toggleFold: toggle, expandFold: add };
}
