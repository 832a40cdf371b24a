import type { DerivedText } from "./documentStore.js";

/** Longest derived text kept per page; a page's text beyond this is not searchable. */
export const DERIVED_TEXT_LIMIT = 2 * 1024 * 1024;

/** Checks client-supplied derived text: two strings within the size limit, or null. */
export function parseDerived(value: unknown): DerivedText | null {
  if (typeof value !== "object" || value === null) return null;
  const { plainText, markdown } = value as Record<string, unknown>;
  if (typeof plainText !== "string" || typeof markdown !== "string") return null;
  if (plainText.length > DERIVED_TEXT_LIMIT || markdown.length > DERIVED_TEXT_LIMIT) return null;
  return { plainText, markdown };
}
