import { $getSelection, $isRangeSelection, type LexicalNode } from "lexical";
import { $neighbourBlock } from "../blocks/blockMoves";
import { $getDraggableBlock } from "../blocks/blockQueries";
import { $canIndentBlocks, $indentTarget } from "../blocks/indent";
import { $readSelectionFormat } from "../toolbar/selectionFormat";
import type { FormatState } from "./toolbarStore";

const LIST_TYPES = new Set(["bullet", "number", "check"]);

/** Whether the block at a node can move in or out one level, by the editor's indent rules. */
export function $indentMoves(node: LexicalNode): {
  indentable: boolean;
  canIndent: boolean;
  canOutdent: boolean;
} {
  const target = $indentTarget(node);
  if (!target) return { indentable: false, canIndent: false, canOutdent: false };
  return {
    indentable: true,
    canIndent: $canIndentBlocks([target], "indent"),
    canOutdent: $canIndentBlocks([target], "outdent"),
  };
}

/** Whether the draggable block at a node has a neighbour above and below; never in a table. */
export function $moveSteps(
  node: LexicalNode,
  inTable: boolean,
): {
  canMoveUp: boolean;
  canMoveDown: boolean;
} {
  const block = inTable ? null : $getDraggableBlock(node);
  return {
    canMoveUp: block !== null && $neighbourBlock(block, "up") !== null,
    canMoveDown: block !== null && $neighbourBlock(block, "down") !== null,
  };
}

/** The toolbar's view of the editor right now. */
export function $formatState(flags: {
  focused: boolean;
  canUndo: boolean;
  canRedo: boolean;
}): FormatState {
  const selection = $getSelection();
  const format = $readSelectionFormat();
  const inList = format?.blockType ? LIST_TYPES.has(format.blockType) : false;
  return {
    focused: flags.focused,
    range: $isRangeSelection(selection) && !selection.isCollapsed(),
    marks: format?.formats ?? {
      bold: false,
      italic: false,
      underline: false,
      strikethrough: false,
      code: false,
    },
    blockType: format?.blockType ?? null,
    inList,
    ...($isRangeSelection(selection)
      ? $indentMoves(selection.anchor.getNode())
      : { indentable: false, canIndent: false, canOutdent: false }),
    ...($isRangeSelection(selection)
      ? $moveSteps(selection.anchor.getNode(), format?.inTable ?? false)
      : { canMoveUp: false, canMoveDown: false }),
    inTable: format?.inTable ?? false,
    isLink: format?.isLink ?? false,
    color: format?.color ?? "",
    background: format?.background ?? "",
    canUndo: flags.canUndo,
    canRedo: flags.canRedo,
  };
}
