import { readPageMetadata } from "./pageMetadata.js";
import { safeFetch, type SafeFetchOptions } from "./safeFetch.js";

/** The link preview answer the editor's cards read. */
export interface LinkPreview {
  url: string;
  title: string;
  description: string;
  siteName: string;
  image: string | null;
  author: { name: string; handle: string } | null;
  publishedAt: string | null;
}

/** Enough of a page to hold its head; the rest is cut off. */
export const PAGE_HEAD_BYTES = 512 * 1024;
/** Largest preview image; its data address stays under the 270000 characters cards accept. */
export const PREVIEW_IMAGE_BYTES = 200_000;
const PREVIEW_IMAGE_TYPES = new Set([
  "image/jpeg",
  "image/png",
  "image/webp",
  "image/gif",
  "image/avif",
]);

const bareType = (contentType: string): string =>
  (contentType.split(";")[0] ?? "").trim().toLowerCase();

async function imageDataUrl(
  url: string,
  outbound: Pick<SafeFetchOptions, "allowAddress" | "resolve">,
) {
  try {
    const answer = await safeFetch(url, {
      ...outbound,
      maxBytes: PREVIEW_IMAGE_BYTES,
      timeoutMs: 5000,
      accept: "image/*",
    });
    const type = bareType(answer.contentType);
    return PREVIEW_IMAGE_TYPES.has(type)
      ? `data:${type};base64,${answer.body.toString("base64")}`
      : null;
  } catch {
    // A card without an image is still a card.
    return null;
  }
}

/** Reads an outside page's title, description and image for a preview card. */
export async function loadLinkPreview(
  url: string,
  outbound: Pick<SafeFetchOptions, "allowAddress" | "resolve"> = {},
): Promise<LinkPreview> {
  const page = await safeFetch(url, {
    ...outbound,
    maxBytes: PAGE_HEAD_BYTES,
    cutOff: true,
    timeoutMs: 8000,
    accept: "text/html,application/xhtml+xml;q=0.9,*/*;q=0.1",
  });
  const isHtml = /html/.test(bareType(page.contentType));
  const meta = readPageMetadata(isHtml ? page.body.toString("utf8") : "", page.url);
  return {
    url: page.url,
    title: meta.title,
    description: meta.description,
    siteName: meta.siteName,
    image: meta.imageUrl ? await imageDataUrl(meta.imageUrl, outbound) : null,
    author: meta.author,
    publishedAt: meta.publishedAt,
  };
}
