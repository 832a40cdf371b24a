const WITH_SCHEME = /^(https?:\/\/|mailto:)/i;
const BARE_HOST = /^[a-z0-9-]+(\.[a-z0-9-]+)+(\/\S*)?$/i;

/** The address a typed link text stands for, or null when it is not one the editor links to. */
export function normalizeUrl(text: string): string | null {
  const trimmed = text.trim();
  if (trimmed === "") return null;
  if (WITH_SCHEME.test(trimmed)) {
    if (/\s/.test(trimmed)) return null;
    try {
      new URL(trimmed);
      return trimmed;
    } catch {
      return null;
    }
  }
  return BARE_HOST.test(trimmed) ? `https://${trimmed}` : null;
}
