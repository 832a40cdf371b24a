import type { Binding } from "@lexical/yjs";
import { $createRangeSelection, $setSelection, type LexicalEditor } from "lexical";
import * as Y from "yjs";
import { loadPageEditor } from "../editor/export/loadPageEditor";
import { acceptedMark, markAccepted } from "./acceptedMarks";
import { $resolveAnchor } from "./anchors";
import { OBJECT_CHAR } from "./pageTokens";
import type { SuggestionKind } from "./suggestionDraft";

/** A suggestion to apply to the page. */
export interface SuggestionToApply {
  id: string;
  kind: SuggestionKind;
  anchor: unknown;
  quote: string;
  text: string;
}

/** What became of one suggestion: applied, or not fitting the text any more. */
export type ApplyResult =
  { id: string; ok: true } | { id: string; ok: false; reason: "gone" | "changed" };

const NOT_COMPARED = new RegExp(`[\\n\\r\\t${OBJECT_CHAR}]`, "g");

/** Text as suggestions compare it: without line breaks, tabs and embedded objects. */
export function comparableText(text: string): string {
  return text.replace(NOT_COMPARED, "");
}

/** Applies one suggestion inside an editor update; the page is left untouched when it no longer fits. */
export function $applySuggestion(binding: Binding, item: SuggestionToApply): ApplyResult {
  const resolved = $resolveAnchor(binding, item.anchor);
  const removes = item.kind !== "insert";
  if (!resolved || (removes && resolved.collapsed))
    return { id: item.id, ok: false, reason: "gone" };
  const selection = $createRangeSelection();
  selection.anchor.set(resolved.start.key, resolved.start.offset, resolved.start.type);
  selection.focus.set(resolved.end.key, resolved.end.offset, resolved.end.type);
  if (removes && comparableText(selection.getTextContent()) !== comparableText(item.quote))
    return { id: item.id, ok: false, reason: "changed" };
  $setSelection(selection);
  if (removes) selection.removeText();
  if (item.kind !== "delete") {
    item.text.split("\n").forEach((line, index) => {
      if (index > 0) selection.insertParagraph();
      if (line !== "") selection.insertText(line);
    });
  }
  $setSelection(null);
  return { id: item.id, ok: true };
}

const KINDS = new Set(["insert", "delete", "replace"]);

/** The suggestions of an accept request, or null when there is none or it is malformed. */
export function parseAcceptRequest(json: string | undefined): SuggestionToApply[] | null {
  if (!json) return null;
  try {
    const value = JSON.parse(json) as { items?: unknown };
    if (!Array.isArray(value.items)) return null;
    return value.items.filter(
      (item): item is SuggestionToApply =>
        typeof item === "object" &&
        item !== null &&
        typeof item.id === "string" &&
        KINDS.has(item.kind) &&
        typeof item.quote === "string" &&
        typeof item.text === "string",
    );
  } catch {
    return null;
  }
}

/** Applies suggestions one editor update each, so each one resolves against the text before it. */
export function applySuggestions(
  editor: LexicalEditor,
  binding: Binding,
  items: readonly SuggestionToApply[],
  options: { tag?: string } = {},
): ApplyResult[] {
  return items.map((item) => {
    let result: ApplyResult = { id: item.id, ok: false, reason: "gone" };
    editor.update(() => void (result = $applySuggestion(binding, item)), {
      discrete: true,
      ...(options.tag ? { tag: options.tag } : {}),
    });
    return result;
  });
}

/**
 * Applies accepted suggestions to the page an editor shows, each marked in the page with what it
 * wrote, in one change of the page; one the page already took is not applied again.
 */
export function acceptSuggestions(
  editor: LexicalEditor,
  binding: Binding,
  items: readonly SuggestionToApply[],
): ApplyResult[] {
  const doc = binding.doc;
  // The binding's own origin: the editor already shows what the change holds.
  return doc.transact(
    () =>
      items.map((item): ApplyResult => {
        if (acceptedMark(doc, item.id)) return { id: item.id, ok: true };
        let result: ApplyResult = { id: item.id, ok: false, reason: "gone" };
        markAccepted(doc, item.id, () => {
          result = applySuggestions(editor, binding, [item])[0] ?? result;
          return result.ok;
        });
        return result;
      }),
    binding,
  );
}

/**
 * Accepts suggestions into a page document no editor shows, through a scratch editor on a copy;
 * only what the acceptance changed reaches the document, with the given origin.
 */
export async function applySuggestionsToDoc(
  document: Y.Doc,
  items: readonly SuggestionToApply[],
  origin: unknown,
): Promise<ApplyResult[]> {
  const copy = await loadPageEditor(Y.encodeStateAsUpdate(document));
  try {
    const before = Y.encodeStateVector(copy.doc);
    const results = acceptSuggestions(copy.editor, copy.binding, items);
    const update = Y.encodeStateAsUpdate(copy.doc, before);
    if (results.some((r) => r.ok)) Y.applyUpdate(document, update, origin);
    return results;
  } finally {
    copy.dispose();
  }
}
