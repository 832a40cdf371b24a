const DROPPED_RE =
  /<!--[\s\S]*?-->|<!doctype[^>]*>|<(head|style|script|title)\b[^>]*>[\s\S]*?<\/\1\s*>/gi;
const TAG_RE = /<\/?([a-zA-Z][\w:-]*)[^>]*>/g;
const WRAPPER_TAGS = new Set([
  "html",
  "head",
  "body",
  "meta",
  "title",
  "style",
  "div",
  "span",
  "pre",
  "p",
  "br",
  "font",
]);
const NAMED_REFERENCES: Readonly<Record<string, string>> = {
  amp: "&",
  lt: "<",
  gt: ">",
  quot: '"',
  apos: "'",
  nbsp: "\u00a0",
};

function decodeReferences(text: string): string {
  return text.replace(/&(?:#(\d+)|#[xX]([0-9a-fA-F]+)|([a-zA-Z]+));/g, (whole, dec, hex, name) => {
    if (name !== undefined) return NAMED_REFERENCES[name as string] ?? whole;
    const code = dec !== undefined ? Number(dec) : parseInt(hex as string, 16);
    return code >= 1 && code <= 0x10ffff ? String.fromCodePoint(code) : whole;
  });
}

const withoutSpace = (text: string): string => text.replace(/[\s\u00a0]+/g, "");

/** True when an HTML clipboard flavour only wraps the plain text, adding no formatting. */
export function htmlWrapsPlainText(html: string, text: string): boolean {
  const stripped = html.replace(DROPPED_RE, "");
  for (const match of stripped.matchAll(TAG_RE)) {
    if (!WRAPPER_TAGS.has((match[1] as string).toLowerCase())) return false;
  }
  return withoutSpace(decodeReferences(stripped.replace(TAG_RE, ""))) === withoutSpace(text);
}
