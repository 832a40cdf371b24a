import { TEXT_COLORS, TEXT_COLOR_SWATCHES } from "../nodes/textStyles";
import { escapeHtml } from "./escapeHtml";

/** The font families an exported document can use. */
export type DocumentFont = "default" | "serif" | "mono";

/** How an exported document is titled and set. */
export interface DocumentOptions {
  title?: string;
  icon?: string;
  textDir?: "ltr" | "rtl" | "auto";
  meta?: Readonly<Record<string, string>>;
  font?: DocumentFont;
  smallText?: boolean;
}

/** The font stack of each document font. */
export const FONT_STACKS: Readonly<Record<DocumentFont, string>> = {
  default:
    "-apple-system, BlinkMacSystemFont, 'Segoe UI', Roboto, Helvetica, Arial, 'Noto Sans Arabic', sans-serif",
  serif: "Lyon-Text, Georgia, 'Times New Roman', 'Noto Naskh Arabic', serif",
  mono: "ui-monospace, SFMono-Regular, Menlo, Consolas, 'Liberation Mono', monospace",
};

function rootRule(): string {
  const vars = TEXT_COLORS.flatMap((name) => [
    `--pgw-c-${name}: ${TEXT_COLOR_SWATCHES[name].lightText}`,
    `--pgw-bg-${name}: ${TEXT_COLOR_SWATCHES[name].lightBg}`,
  ]);
  return `:root { ${vars.join("; ")} }`;
}

function styleSheet(font: DocumentFont, smallText: boolean): string {
  return [
    rootRule(),
    `body { max-width: 720px; margin: 48px auto; padding: 0 24px; color: #171717; font-family: ${FONT_STACKS[font]}; font-size: ${smallText ? 14 : 16}px; line-height: 1.6 }`,
    "h1.page-title { font-size: 2.25em; margin: 0 0 .6em }",
    "p, li { margin: .25em 0 }",
    "blockquote { margin: .5em 0; padding-inline-start: 14px; border-inline-start: 3px solid #171717 }",
    "pre { background: #f5f5f4; padding: 12px 14px; border-radius: 6px; overflow-x: auto; font-size: .875em }",
    "code { font-family: ui-monospace, SFMono-Regular, Menlo, Consolas, monospace; font-size: .9em }",
    "p code, li code { background: #f5f5f4; padding: .1em .3em; border-radius: 4px; color: #eb5757 }",
    "ul.checklist { list-style: none; padding-inline-start: 4px }",
    "li.nested { list-style: none }",
    "li.checked { color: #737373; text-decoration: line-through }",
    ".callout { display: flex; gap: 10px; background: #f5f5f4; border-radius: 6px; padding: 12px 14px; margin: .5em 0 }",
    "details { margin: .25em 0 }",
    "details>.toggle-content { padding-inline-start: 22px }",
    "hr { border: none; border-top: 1px solid #e5e5e5; margin: 1em 0 }",
    "figure.media { margin: .75em 0 }",
    "figure.media img, figure.media video { max-width: 100%; height: auto; border-radius: 4px; display: block }",
    "figure.media audio { width: 100% }",
    ".media-gallery { display: grid; grid-template-columns: repeat(auto-fit, minmax(180px, 1fr)); gap: 8px; margin: .75em 0 }",
    ".media-gallery figure.media { margin: 0 }",
    ".media-gallery img { width: 100%; aspect-ratio: 4/3; object-fit: cover }",
    "figcaption { color: #737373; font-size: .875em; margin-top: 6px }",
    "a { color: inherit; text-decoration: underline; text-underline-offset: 2px }",
    ".table-wrap { overflow-x: auto; margin: .75em 0 }",
    "table { border-collapse: collapse; min-width: max-content }",
    "td, th { border: 1px solid #e5e5e5; padding: 6px 10px; vertical-align: top; text-align: start; min-width: 48px }",
    "th { background: #f7f6f3; font-weight: 600 }",
    "td p, th p { margin: 0 }",
  ].join("\n");
}

/** A complete, self-contained HTML document around an exported page body. */
export function htmlDocument(body: string, options: DocumentOptions = {}): string {
  const title = options.title?.trim() || "Untitled";
  const dir = options.textDir && options.textDir !== "auto" ? ` dir="${options.textDir}"` : "";
  const meta = Object.entries(options.meta ?? {}).map(
    ([name, content]) => `<meta name="${escapeHtml(name)}" content="${escapeHtml(content)}">`,
  );
  const icon = options.icon ? `${escapeHtml(options.icon)} ` : "";
  return [
    "<!doctype html>",
    `<html${dir}>`,
    "<head>",
    '<meta charset="utf-8">',
    '<meta name="viewport" content="width=device-width, initial-scale=1">',
    `<title>${escapeHtml(title)}</title>`,
    ...meta,
    "<style>",
    styleSheet(options.font ?? "default", options.smallText ?? false),
    "</style>",
    "</head>",
    "<body>",
    `<h1 class="page-title">${icon}${escapeHtml(title)}</h1>`,
    body,
    "</body>",
    "</html>",
    "",
  ].join("\n");
}
