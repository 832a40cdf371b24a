import { htmlWrapsPlainText } from "./htmlWrapsPlainText";
import { looksLikeMarkdown } from "./looksLikeMarkdown";

/** The clipboard type the editor framework writes when copying from one of its editors. */
export const EDITOR_CLIPBOARD_TYPE = "application/x-lexical-editor";

/** Whether a paste is converted from Markdown or left to the editor's usual paste. */
export type PasteKind = "markdown" | "default";

/** The paste kind of a clipboard's types, plain text and HTML flavour. */
export function markdownPasteKind(clipboard: {
  types: readonly string[];
  text: string;
  html: string;
}): PasteKind {
  if (clipboard.types.includes(EDITOR_CLIPBOARD_TYPE)) return "default";
  if (!looksLikeMarkdown(clipboard.text)) return "default";
  const html = clipboard.html;
  return html.trim() === "" || htmlWrapsPlainText(html, clipboard.text) ? "markdown" : "default";
}
