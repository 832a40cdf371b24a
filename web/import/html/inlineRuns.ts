import { imageCaption } from "../../editor/import/captions";
import { FORMAT, type InlineRun } from "../../editor/import/importBlocks";
import { countImage, type ImportStats } from "../../editor/import/importStats";
import {
  isSafeLinkTarget,
  type CollectedImage,
  type LinkResolver,
} from "../../editor/import/rewriteLinks";
import { classes, type HtmlElement, type HtmlNode } from "./parseHtml";

/** Tags dropped with everything inside them. */
export const IGNORED = new Set(
  "head script style title meta link noscript template svg nav button input select".split(" "),
);

const FORMAT_OF: Readonly<Record<string, number>> = {
  strong: FORMAT.bold,
  b: FORMAT.bold,
  em: FORMAT.italic,
  i: FORMAT.italic,
  cite: FORMAT.italic,
  del: FORMAT.strikethrough,
  s: FORMAT.strikethrough,
  strike: FORMAT.strikethrough,
  u: FORMAT.underline,
  code: FORMAT.code,
  kbd: FORMAT.code,
  pre: FORMAT.code,
};
const TRIMMED_FORMATS = FORMAT.bold | FORMAT.italic | FORMAT.strikethrough;

/** What inline conversion needs from the page conversion. */
export interface InlineContext {
  resolve: LinkResolver;
  stats: ImportStats;
  /** Keeps line breaks as written (the export's page markup) rather than folding white space. */
  preserve: boolean;
}

/** An img that shows content, not an icon. */
export function isContentImage(node: HtmlNode): boolean {
  return (
    node.type === "element" &&
    node.tag === "img" &&
    !classes(node).some((name) => name === "icon" || name.endsWith("-icon"))
  );
}

/** Where a link goes: the resolver's answer, else the address itself when it is a safe one. */
export function linkTarget(element: HtmlElement, context: InlineContext): string | null {
  const href = element.attrs.href ?? "";
  const pageId = element.attrs["data-notion-page-id"];
  const resolved = context.resolve(pageId ?? href);
  const target = resolved ?? (isSafeLinkTarget(href.trim()) ? href.trim() : null);
  if (target?.startsWith("/p/") && resolved !== null) context.stats.pageLinks += 1;
  return target;
}

/**
 * The runs of a list of inline nodes. Formats and links pass down through an explicit stack;
 * images are collected when `images` is given, else counted.
 */
export function inlineRuns(
  nodes: readonly HtmlNode[],
  context: InlineContext,
  images?: CollectedImage[],
): InlineRun[] {
  const runs: InlineRun[] = [];
  const stack: { node: HtmlNode; format: number; href?: string }[] = [];
  for (let index = nodes.length - 1; index >= 0; index -= 1) {
    stack.push({ node: nodes[index] as HtmlNode, format: 0 });
  }
  while (stack.length > 0) {
    const { node, format, href } = stack.pop() as (typeof stack)[number];
    if (node.type === "text") {
      const text = context.preserve ? node.text : node.text.replace(/[ \t\r\n\f]+/g, " ");
      text.split("\n").forEach((part, index) => {
        if (index > 0) runs.push({ br: true });
        if (part) runs.push(href ? { text: part, format, href } : { text: part, format });
      });
      continue;
    }
    if (IGNORED.has(node.tag)) continue;
    if (node.tag === "br") {
      runs.push({ br: true });
      continue;
    }
    if (node.tag === "img") {
      if (!isContentImage(node)) continue;
      const src = node.attrs.src ?? "";
      if (images && src.trim() !== "") {
        images.push({ src, caption: imageCaption(node.attrs.alt ?? "", src) });
      } else countImage(context.stats, src);
      continue;
    }
    let childHref = href;
    if (node.tag === "a" && node.attrs.href !== undefined) {
      childHref = linkTarget(node, context) ?? undefined;
    }
    const childFormat = format | (FORMAT_OF[node.tag] ?? 0);
    for (let index = node.children.length - 1; index >= 0; index -= 1) {
      stack.push({ node: node.children[index] as HtmlNode, format: childFormat, href: childHref });
    }
  }
  return cleanRuns(runs);
}

const EDGE_SPACE = /^[ \t\u00a0]+|[ \t\u00a0]+$/g;

/** Moves edge spaces out of bold, italic and struck runs, merges equal runs, trims the ends. */
export function cleanRuns(runs: readonly InlineRun[]): InlineRun[] {
  const split: InlineRun[] = [];
  for (const run of runs) {
    if ("br" in run || !(run.format & TRIMMED_FORMATS) || run.format & FORMAT.code) {
      split.push(run);
      continue;
    }
    const lead = /^[ \t\u00a0]*/.exec(run.text)?.[0] ?? "";
    const core = run.text.slice(lead.length).replace(/[ \t\u00a0]+$/, "");
    const trail = run.text.slice(lead.length + core.length);
    const plain = run.format & ~TRIMMED_FORMATS;
    if (lead) split.push(withText(run, lead, plain));
    if (core) split.push(withText(run, core, run.format));
    if (trail) split.push(withText(run, trail, plain));
  }
  const merged: InlineRun[] = [];
  for (const run of split) {
    const last = merged[merged.length - 1];
    if (
      last &&
      !("br" in last) &&
      !("br" in run) &&
      last.format === run.format &&
      last.href === run.href
    ) {
      merged[merged.length - 1] = { ...last, text: last.text + run.text };
    } else merged.push(run);
  }
  while (merged.length > 0 && isBlankRun(merged[0] as InlineRun)) merged.shift();
  while (merged.length > 0 && isBlankRun(merged[merged.length - 1] as InlineRun)) merged.pop();
  const first = merged[0];
  if (first && !("br" in first))
    merged[0] = { ...first, text: first.text.replace(/^[\s\u00a0]+/, "") };
  const last = merged[merged.length - 1];
  if (last && !("br" in last)) {
    merged[merged.length - 1] = { ...last, text: last.text.replace(/[\s\u00a0]+$/, "") };
  }
  return merged;
}

function withText(
  run: { text: string; format: number; href?: string },
  text: string,
  format: number,
): InlineRun {
  return run.href ? { text, format, href: run.href } : { text, format };
}

function isBlankRun(run: InlineRun): boolean {
  return "br" in run || run.text.replace(EDGE_SPACE, "") === "";
}
