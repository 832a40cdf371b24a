import { destination, htmlImages } from "../markdown/imageReferences";
import { imageCaption } from "./captions";
import { countImage, type ImportStats } from "./importStats";

/** An image taken out of imported text. */
export interface CollectedImage {
  src: string;
  caption: string;
}

/** Where an imported link should point, or null to keep only its text. */
export type LinkResolver = (address: string) => string | null;

const WRAPPERS = ["~~", "**", "*", "_"] as const;
const AUTOLINK_RE = /^<(https?:\/\/[^\s<>]+)>/i;

/**
 * For every opening bracket, where its closing partner on the same line is (escapes skipped), or
 * -1. Found for all brackets in one pass, since a search per bracket grows with the square of a
 * line full of unclosed ones.
 */
function partners(text: string, open: string, close: string): Int32Array {
  const found = new Int32Array(text.length).fill(-1);
  const stack: number[] = [];
  for (let index = 0; index < text.length; index += 1) {
    const char = text[index];
    if (char === "\n") stack.length = 0;
    else if (char === "\\") index += 1;
    else if (char === open) stack.push(index);
    else if (char === close) {
      const opener = stack.pop();
      if (opener !== undefined) found[opener] = index;
    }
  }
  return found;
}

/** An address with the characters that would end a Markdown link written as escapes. */
export function encodeLinkAddress(address: string): string {
  return address.replace(/ /g, "%20").replace(/\(/g, "%28").replace(/\)/g, "%29");
}

function attribute(tag: string, name: string): string {
  const match = new RegExp(`\\b${name}\\s*=\\s*(?:"([^"]*)"|'([^']*)'|([^\\s>]+))`, "i").exec(tag);
  return match ? (match[1] ?? match[2] ?? match[3] ?? "") : "";
}

function linkMarkdown(
  label: string,
  address: string,
  resolve: LinkResolver,
  stats: ImportStats,
): string {
  const target = resolve(address);
  if (target === null) return label.trim() ? label : address;
  if (target.startsWith("/p/")) stats.pageLinks += 1;
  const wrapper = WRAPPERS.find(
    (mark) => label.length > mark.length * 2 && label.startsWith(mark) && label.endsWith(mark),
  );
  const inner = wrapper ? label.slice(wrapper.length, -wrapper.length) : label;
  const link = `[${inner}](${encodeLinkAddress(target)})`;
  return wrapper ? `${wrapper}${link}${wrapper}` : link;
}

function takeImage(alt: string, src: string, stats: ImportStats, images?: CollectedImage[]): void {
  if (images && src.trim() !== "") images.push({ src, caption: imageCaption(alt, src) });
  else countImage(stats, src);
}

/** Inline Markdown with links pointed where the import resolves them and images taken out. */
export function rewriteLinks(
  text: string,
  resolve: LinkResolver,
  stats: ImportStats,
  images?: CollectedImage[],
): string {
  let out = "";
  let index = 0;
  let brackets: Int32Array | null = null;
  let parentheses: Int32Array | null = null;
  while (index < text.length) {
    const char = text[index] as string;
    if (char === "\\" && index + 1 < text.length) {
      out += text.slice(index, index + 2);
      index += 2;
      continue;
    }
    if (char === "`") {
      const end = text.indexOf("`", index + 1);
      if (end > index) {
        out += text.slice(index, end + 1);
        index = end + 1;
        continue;
      }
    }
    if (char === "<") {
      const auto = AUTOLINK_RE.exec(text.slice(index));
      if (auto) {
        const address = auto[1] as string;
        out += `[${address}](${encodeLinkAddress(address)})`;
        index += auto[0].length;
        continue;
      }
    }
    const isImage = char === "!" && text[index + 1] === "[";
    if (char === "[" || isImage) {
      const open = isImage ? index + 1 : index;
      brackets ??= partners(text, "[", "]");
      const close = brackets[open] as number;
      parentheses ??= close > 0 && text[close + 1] === "(" ? partners(text, "(", ")") : null;
      const end =
        close > 0 && text[close + 1] === "(" && parentheses
          ? (parentheses[close + 1] as number)
          : -1;
      if (end > 0) {
        const label = text.slice(open + 1, close);
        const { address } = destination(text.slice(close + 2, end));
        if (isImage) takeImage(label, address, stats, images);
        else out += linkMarkdown(label, address, resolve, stats);
        index = end + 1;
        continue;
      }
    }
    out += char;
    index += 1;
  }
  const parts: string[] = [];
  let position = 0;
  for (const { start, end, source } of htmlImages(out)) {
    takeImage(attribute(source, "alt"), attribute(source, "src"), stats, images);
    parts.push(out.slice(position, start));
    position = end;
  }
  parts.push(out.slice(position));
  return parts.join("");
}

/** True for the link targets an import may keep: web, mail and phone addresses and app pages. */
export function isSafeLinkTarget(target: string): boolean {
  return /^(?:https?:|mailto:|tel:)/i.test(target) || target.startsWith("/p/");
}

/** A resolver that lets through only web, mail, phone and in-app page addresses of the given one. */
export function keepSafeLinks(resolve: LinkResolver): LinkResolver {
  return (address) => {
    const target = resolve(address);
    return target !== null && isSafeLinkTarget(target) ? target : null;
  };
}
