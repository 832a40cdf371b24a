import type { DerivedText } from "./documentStore.js";

/** Longest derived text kept per page; a page's text beyond this is not searchable. */
export const DERIVED_TEXT_LIMIT = 2 * 1024 * 1024;

// Cuts a text to the limit without leaving half of a surrogate pair at the end.
function keepWithinLimit(text: string): string {
  if (text.length <= DERIVED_TEXT_LIMIT) return text;
  const last = text.charCodeAt(DERIVED_TEXT_LIMIT - 1);
  const end = last >= 0xd800 && last <= 0xdbff ? DERIVED_TEXT_LIMIT - 1 : DERIVED_TEXT_LIMIT;
  return text.slice(0, end);
}

/**
 * Checks client-supplied derived text: two strings, or null. Longer texts are cut to the limit
 * rather than refused, since the refusal would also refuse the page's content that travels with
 * them.
 */
export function parseDerived(value: unknown): DerivedText | null {
  if (typeof value !== "object" || value === null) return null;
  const { plainText, markdown } = value as Record<string, unknown>;
  if (typeof plainText !== "string" || typeof markdown !== "string") return null;
  return { plainText: keepWithinLimit(plainText), markdown: keepWithinLimit(markdown) };
}
