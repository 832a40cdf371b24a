import { $exportMarkdown } from "../markdown/markdownExport";
import { $getRoot } from "lexical";
import * as Y from "yjs";
import { MARKDOWN_TRANSFORMERS } from "../markdown/markdownTransformers";
import { $searchText } from "../page-doc/derivedText";
import { countWords } from "./countWords";
import type { ExportOptions } from "./exportOptions";
import { loadPageEditor, readPageState } from "./loadPageEditor";
import { $pageHtml } from "./pageHtml";

/** Every exported form of one page. */
export interface PageExport {
  markdown: string;
  plainText: string;
  html: string;
  words: number;
}

/** Markdown, plain text, HTML and word count of a page document. */
export async function exportPageDoc(doc: Y.Doc, options: ExportOptions = {}): Promise<PageExport> {
  return readPageState(doc).read(() => ({
    markdown: $exportMarkdown(MARKDOWN_TRANSFORMERS, undefined, false),
    plainText: $searchText($getRoot()),
    html: $pageHtml(options),
    words: countWords($getRoot().getTextContent()),
  }));
}

/** The HTML of a page document update. */
export async function pageStateHtml(
  update: Uint8Array,
  options: ExportOptions = {},
): Promise<string> {
  const { editor, dispose } = await loadPageEditor(update);
  try {
    return editor.getEditorState().read(() => $pageHtml(options));
  } finally {
    dispose();
  }
}
