import {
  $isTableNode,
  $isTableSelection,
  applyTableHandlers,
  getTableElement,
  TableNode,
  type TableObserver,
} from "@lexical/table";
import { mergeRegister } from "@lexical/utils";
import {
  $getNearestNodeFromDOMNode,
  $getNodeByKey,
  $getSelection,
  $isElementNode,
  $isRangeSelection,
  $isRootNode,
  type LexicalEditor,
  type LexicalNode,
  type NodeKey,
  type PointType,
  SELECTION_CHANGE_COMMAND,
} from "lexical";

interface Attached {
  observer: TableObserver;
  element: HTMLTableElement;
}

/**
 * The tables at the selection: those holding either end, those a range covers between its ends,
 * and those beside a block holding an end.
 */
export interface TablesNearSelection {
  holding: Set<NodeKey>;
  covered: Set<NodeKey>;
  beside: Set<NodeKey>;
}

function $pageBlockOf(node: LexicalNode): LexicalNode {
  let block = node;
  for (let parent = block.getParent(); parent !== null && !$isRootNode(parent);) {
    block = parent;
    parent = block.getParent();
  }
  return block;
}

const emptyNear = (): TablesNearSelection => ({
  holding: new Set(),
  covered: new Set(),
  beside: new Set(),
});

function addTable(keys: Set<NodeKey>, node: LexicalNode | null): void {
  if ($isTableNode(node)) keys.add(node.getKey());
}

/** Notes the tables a node is in (when it holds an end) and those beside it or its parents. */
function $noteTablesAround(near: TablesNearSelection, start: LexicalNode | null, holds: boolean) {
  for (let node = start; node !== null; node = node.getParent()) {
    if (holds) addTable(near.holding, node);
    addTable(near.beside, node.getPreviousSibling());
    addTable(near.beside, node.getNextSibling());
  }
}

/**
 * The tables holding either end of the selection (or its cells), the tables a range covers
 * between the page blocks of its ends (they draw as selected), and the tables right before or
 * after any block that holds an end, which the arrow keys can enter.
 */
export function $tablesNearSelection(): TablesNearSelection {
  const near = emptyNear();
  const selection = $getSelection();
  if ($isTableSelection(selection)) near.holding.add(selection.tableKey);
  if (!$isRangeSelection(selection) && !$isTableSelection(selection)) return near;
  const visitPoint = (point: PointType) => {
    const node = point.getNode();
    $noteTablesAround(near, node, true);
    if (point.type === "element" && $isElementNode(node)) {
      $noteTablesAround(near, node.getChildAtIndex(point.offset), false);
      $noteTablesAround(near, node.getChildAtIndex(point.offset - 1), false);
    }
  };
  visitPoint(selection.anchor);
  visitPoint(selection.focus);
  if ($isRangeSelection(selection) && !selection.isCollapsed()) {
    const [start, end] = selection.isBackward()
      ? [selection.focus, selection.anchor]
      : [selection.anchor, selection.focus];
    const last = $pageBlockOf(end.getNode());
    for (let block = $pageBlockOf(start.getNode()).getNextSibling(); block !== null;) {
      if (block.is(last)) break;
      addTable(near.covered, block);
      block = block.getNextSibling();
    }
  }
  return near;
}

/**
 * The tables at the browser's own selection, which a key reaches before the editor has read a
 * selection the pointer just made.
 */
export function $tablesNearDomSelection(selection: Selection | null): TablesNearSelection {
  const near = emptyNear();
  const ends: [Node | null, number][] = selection
    ? [
        [selection.anchorNode, selection.anchorOffset],
        [selection.focusNode, selection.focusOffset],
      ]
    : [];
  for (const [dom, offset] of ends) {
    if (dom === null) continue;
    $noteTablesAround(near, $getNearestNodeFromDOMNode(dom), true);
    for (const child of [dom.childNodes[offset], dom.childNodes[offset - 1]]) {
      if (child) $noteTablesAround(near, $getNearestNodeFromDOMNode(child), false);
    }
  }
  return near;
}

/**
 * Gives tables their selection, pointer and key handlers only while they are in use, in place
 * of giving every table its own: each table's handlers open an editor update on every click
 * anywhere in the window and join every arrow, Escape and delete key, so a page of hundreds of
 * tables paid for all of them on each. A table is handled from the moment a pointer goes down
 * on it (before its own listeners see that event) and while the selection is in it or covers
 * it; a table beside the caret's block from the moment a key goes down (before the editor reads
 * the key, and by the browser's selection, which may be newer than the editor's) while the caret
 * stays beside it. A table the selection left keeps its handlers until the event in hand is
 * over, so a click elsewhere still clears its cell selection.
 */
export function registerLazyTableHandlers(
  editor: LexicalEditor,
  hasTabHandler: boolean,
): () => void {
  const attached = new Map<NodeKey, Attached>();
  let near = emptyNear();
  let pointed: NodeKey | null = null;
  let pendingDetach: ReturnType<typeof setTimeout> | undefined;

  const inUse = (key: NodeKey) =>
    near.holding.has(key) || near.covered.has(key) || near.beside.has(key) || pointed === key;

  const detach = (key: NodeKey) => {
    attached.get(key)?.observer.removeListeners();
    attached.delete(key);
  };

  /** Answers whether the table got handlers it did not have. */
  const attach = (key: NodeKey): boolean => {
    if (editor.getRootElement() === null) return false;
    return editor.getEditorState().read(
      () => {
        const node = $getNodeByKey(key);
        const dom = editor.getElementByKey(key);
        if (!$isTableNode(node) || dom === null) return false;
        const element = getTableElement(node, dom);
        const current = attached.get(key);
        if (current?.element === element) return false;
        if (current) detach(key);
        const observer = applyTableHandlers(node, element, editor, hasTabHandler);
        attached.set(key, { observer, element });
        return true;
      },
      { editor },
    );
  };

  const detachUnused = () => {
    pendingDetach = undefined;
    for (const key of [...attached.keys()]) if (!inUse(key)) detach(key);
  };

  const sync = () => {
    let added = false;
    for (const key of [...near.holding, ...near.covered]) added = attach(key) || added;
    // Tables the selection reached before they had handlers answer it as they would have.
    if (added) editor.dispatchCommand(SELECTION_CHANGE_COMMAND, undefined);
    // Later, not now: the event being handled may still reach a left table's own listeners.
    if (pendingDetach === undefined && [...attached.keys()].some((key) => !inUse(key))) {
      pendingDetach = setTimeout(detachUnused);
    }
  };

  const onPointerDown = (event: PointerEvent) => {
    const target = event.target;
    if (!(target instanceof Element)) return;
    const table = target.closest("table");
    pointed =
      table === null
        ? null
        : editor.getEditorState().read(
            () => {
              const node = $getNearestNodeFromDOMNode(table as HTMLTableElement);
              return $isTableNode(node) ? node.getKey() : null;
            },
            { editor },
          );
    if (pointed !== null) attach(pointed);
  };

  const onKeyDown = () => {
    const root = editor.getRootElement();
    const fresh = editor
      .getEditorState()
      .read(() => $tablesNearDomSelection(root?.ownerDocument.getSelection() ?? null), {
        editor,
      });
    for (const key of [...near.beside, ...fresh.holding, ...fresh.beside]) attach(key);
  };

  const detachAll = () => {
    clearTimeout(pendingDetach);
    pendingDetach = undefined;
    for (const key of [...attached.keys()]) detach(key);
  };

  return mergeRegister(
    editor.registerRootListener((root, previous) => {
      previous?.removeEventListener("pointerdown", onPointerDown, true);
      previous?.removeEventListener("keydown", onKeyDown, true);
      detachAll();
      root?.addEventListener("pointerdown", onPointerDown, true);
      root?.addEventListener("keydown", onKeyDown, true);
      if (root) sync();
    }),
    editor.registerUpdateListener(({ editorState }) => {
      near = editorState.read($tablesNearSelection, { editor });
      sync();
    }),
    editor.registerMutationListener(
      TableNode,
      (mutations) => {
        for (const [key, mutation] of mutations) {
          if (!attached.has(key)) continue;
          // A table drawn afresh gets handlers on its new element; a removed one loses them.
          if (mutation === "destroyed") detach(key);
          else attach(key);
        }
      },
      { skipInitialization: true },
    ),
    detachAll,
  );
}
