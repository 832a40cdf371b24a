/** What a link preview shows of an outside page. */
export interface PageMetadata {
  title: string;
  description: string;
  siteName: string;
  imageUrl: string | null;
  author: { name: string; handle: string } | null;
  publishedAt: string | null;
}

const NAMED: Readonly<Record<string, string>> = {
  amp: "&",
  lt: "<",
  gt: ">",
  quot: '"',
  apos: "'",
  nbsp: " ",
};

function decodeEntities(text: string): string {
  return text.replace(/&(?:#(\d+)|#x([0-9a-f]+)|([a-z]+));/gi, (whole, dec, hex, name) => {
    if (name !== undefined) return NAMED[(name as string).toLowerCase()] ?? whole;
    const code = dec !== undefined ? Number(dec) : parseInt(hex as string, 16);
    return code >= 1 && code <= 0x10ffff ? String.fromCodePoint(code) : whole;
  });
}

const clean = (text: string | undefined, max: number): string =>
  Array.from(
    decodeEntities(text ?? "")
      .replace(/\s+/g, " ")
      .trim(),
  )
    .slice(0, max)
    .join("");

function attributes(tag: string): Map<string, string> {
  const found = new Map<string, string>();
  for (const match of tag.matchAll(/([a-zA-Z:-]+)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'>]+))/g)) {
    found.set((match[1] as string).toLowerCase(), match[2] ?? match[3] ?? match[4] ?? "");
  }
  return found;
}

/** Title, description, site, image, author and date read from a page's meta tags. */
export function readPageMetadata(html: string, pageUrl: string): PageMetadata {
  const meta = new Map<string, string>();
  for (const [tag] of html.matchAll(/<meta\b[^>]*>/gi)) {
    const attrs = attributes(tag);
    const key = (attrs.get("property") ?? attrs.get("name") ?? "").toLowerCase();
    const content = attrs.get("content");
    if (key && content !== undefined && !meta.has(key)) meta.set(key, content);
  }
  const titleTag = /<title\b[^>]*>([\s\S]*?)<\/title>/i.exec(html)?.[1];
  const host = new URL(pageUrl).hostname.replace(/^www\./, "");
  const rawImage = meta.get("og:image") ?? meta.get("twitter:image") ?? "";
  let imageUrl: string | null = null;
  try {
    imageUrl = rawImage ? new URL(decodeEntities(rawImage), pageUrl).toString() : null;
  } catch {
    imageUrl = null;
  }
  const authorName = clean(meta.get("author") ?? meta.get("article:author"), 200);
  const handle = clean(meta.get("twitter:creator"), 100);
  return {
    title: clean(meta.get("og:title") ?? meta.get("twitter:title") ?? titleTag, 300) || host,
    description: clean(
      meta.get("og:description") ?? meta.get("twitter:description") ?? meta.get("description"),
      500,
    ),
    siteName: clean(meta.get("og:site_name"), 100) || host,
    imageUrl,
    author: authorName || handle ? { name: authorName, handle } : null,
    publishedAt: clean(meta.get("article:published_time"), 40) || null,
  };
}
