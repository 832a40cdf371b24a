import * as Y from "yjs";

/** Top-level map: page id -> page map. */
export const PAGES_KEY = "pages";
/** Top-level map: section id -> section map. */
export const SECTIONS_KEY = "sections";
/** Top-level map: the built-in section's own settings. */
export const DEFAULT_SECTION_KEY = "defaultSection";
/** Top-level map: workspace-wide settings. */
export const META_KEY = "meta";

/** A nested shared map as stored in the workspace document; its values are whatever any client wrote. */
export type StoredMap = Y.Map<unknown>;

/** The `pages` map of a workspace document. */
export function pagesMap(ws: Y.Doc): Y.Map<unknown> {
  return ws.getMap<unknown>(PAGES_KEY);
}

/** The `sections` map of a workspace document. */
export function sectionsMap(ws: Y.Doc): Y.Map<unknown> {
  return ws.getMap<unknown>(SECTIONS_KEY);
}

/** The `defaultSection` map of a workspace document. */
export function defaultSectionMap(ws: Y.Doc): Y.Map<unknown> {
  return ws.getMap<unknown>(DEFAULT_SECTION_KEY);
}

/** The `meta` map of a workspace document. */
export function metaMap(ws: Y.Doc): Y.Map<unknown> {
  return ws.getMap<unknown>(META_KEY);
}

/** The value as a nested map, or null when another client stored something else under the key. */
export function asStoredMap(value: unknown): StoredMap | null {
  return value instanceof Y.Map ? (value as StoredMap) : null;
}
