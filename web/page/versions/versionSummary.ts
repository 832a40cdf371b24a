import { diffEditorStates } from "./diffEditorStates";
import { ADDED_STYLE } from "./diffStyles";
import { wordCount } from "./diffWords";
import type { EditorStateJson, JsonNode } from "./editorJson";
import { leafBlocks } from "./leafBlocks";

/** Longest preview text of a version row. */
export const PREVIEW_LENGTH = 140;

/** What a version row says about its content: word counts and a line of its text. */
export interface VersionSummary {
  /** Words added and removed against the version before; null for a first version. */
  changes: { added: number; removed: number } | null;
  wordCount: number;
  preview: string;
}

function addedText(node: JsonNode, out: string[]): void {
  if (typeof node.text === "string" && node.style?.includes(ADDED_STYLE)) out.push(node.text);
  node.children?.forEach((child) => addedText(child, out));
}

function clip(text: string): string {
  const line = text.replace(/\s+/g, " ").trim();
  return line.length <= PREVIEW_LENGTH ? line : `${line.slice(0, PREVIEW_LENGTH - 1)}…`;
}

/**
 * Summarises a version against the one before it with the same diff the history shows, so a
 * row's counts and its preview never disagree: the preview is the text it added, else the
 * start of its text.
 */
export function summarizeVersion(
  older: EditorStateJson | null,
  newer: EditorStateJson,
): VersionSummary {
  const diff = diffEditorStates(older, newer);
  const added: string[] = [];
  addedText(diff.state.root, added);
  const firstText = leafBlocks(newer.root).find((block) => block.text.trim() !== "")?.text ?? "";
  return {
    changes: older ? { added: diff.added, removed: diff.removed } : null,
    wordCount: stateWordCount(newer),
    preview: clip(added.join(" ").trim() !== "" ? added.join(" ") : firstText),
  };
}

/** Number of words on a page. */
export function stateWordCount(state: EditorStateJson): number {
  return leafBlocks(state.root).reduce((sum, block) => sum + wordCount(block.text), 0);
}
