import { destination, markdownImages } from "../markdown/imageReferences";
import { codeSpanRanges } from "../markdown/inlineMarkdown";
import { markdownLinkAddress, markdownLinkAllowed } from "../markdown/linkTransformer";

/** A remote image found in pasted Markdown. */
export interface RecordedImage {
  url: string;
  alt: string;
}

/** Link title that marks a recorded image's stand-in link until conversion finishes. */
export const IMAGE_MARKER = "pgw-paste-image-";

const FENCE_OPEN_RE = /^ {0,3}(`{3,}|~{3,})/;
const REMOTE_RE = /^(?:https?:\/\/|\/\/)/i;

// The image's own title is left behind: the link stands for the image, and a remote one carries
// the marker as its title, which the link form allows only once.
function rewriteImage(alt: string, source: string, remote: boolean, images: RecordedImage[]) {
  const { address } = destination(source);
  if (address.startsWith("media:")) return null;
  const label = alt.trim() || address;
  if (remote && REMOTE_RE.test(address)) {
    // Written as the link form reads it back, so that the link's address is the one recorded.
    const url = markdownLinkAddress(address.startsWith("//") ? `https:${address}` : address);
    images.push({ url, alt });
    return `[${label}](${url} "${IMAGE_MARKER}${images.length - 1}")`;
  }
  return `[${label}](${markdownLinkAllowed(address) ? markdownLinkAddress(address) : address})`;
}

function escaped(line: string, index: number): boolean {
  let count = 0;
  while (line[index - 1 - count] === "\\") count += 1;
  return count % 2 === 1;
}

function rewriteLine(line: string, remote: boolean, images: RecordedImage[]): string {
  const parts: string[] = [];
  let position = 0;
  const code = codeSpanRanges(line);
  let span = 0;
  for (const { start, end, alt, source } of markdownImages(line)) {
    // An image written inside code, or with its "!" escaped, is text.
    while (span < code.length && (code[span] as [number, number])[1] <= start) span += 1;
    const inCode = span < code.length && (code[span] as [number, number])[0] <= start;
    if (inCode || escaped(line, start)) continue;
    const link = rewriteImage(alt ?? "", source, remote, images);
    if (link === null) continue;
    parts.push(line.slice(position, start), link);
    position = end;
  }
  parts.push(line.slice(position));
  return parts.join("");
}

/** Turns image references outside code fences into links, recording remote ones when asked. */
export function imageStep(
  markdown: string,
  remote: boolean,
): { markdown: string; images: RecordedImage[] } {
  const images: RecordedImage[] = [];
  let fence: string | null = null;
  const lines = markdown.split("\n").map((line) => {
    if (fence === null) {
      const open = FENCE_OPEN_RE.exec(line);
      if (open) {
        fence = (open[1] as string).slice(0, 3);
        return line;
      }
      return rewriteLine(line, remote, images);
    }
    if (line.trim().startsWith(fence)) fence = null;
    return line;
  });
  return { markdown: lines.join("\n"), images };
}

/** Pasted Markdown with every image reference that is not stored media turned into a link. */
export function imagesToLinks(markdown: string): string {
  return imageStep(markdown, false).markdown;
}
