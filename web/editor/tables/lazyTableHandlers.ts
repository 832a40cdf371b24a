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
  type LexicalEditor,
  type LexicalNode,
  type NodeKey,
  type PointType,
} from "lexical";

/** Tables the pointer or the selection left that keep their handlers, most recent first. */
export const RECENT_TABLES_KEPT = 4;

interface Attached {
  observer: TableObserver;
  element: HTMLTableElement;
}

/**
 * The tables whose handlers the selection needs: a table holding either end of it, and a table
 * right before or after any block that holds either end, so arrow keys can enter it.
 */
export function $tablesNearSelection(): Set<NodeKey> {
  const keys = new Set<NodeKey>();
  const selection = $getSelection();
  if ($isTableSelection(selection)) keys.add(selection.tableKey);
  if (!$isRangeSelection(selection) && !$isTableSelection(selection)) return keys;
  const addTable = (node: LexicalNode | null) => {
    if ($isTableNode(node)) keys.add(node.getKey());
  };
  const walkUp = (start: LexicalNode | null) => {
    for (let node = start; node !== null; node = node.getParent()) {
      addTable(node);
      addTable(node.getPreviousSibling());
      addTable(node.getNextSibling());
    }
  };
  const visitPoint = (point: PointType) => {
    const node = point.getNode();
    walkUp(node);
    if (point.type === "element" && $isElementNode(node)) {
      walkUp(node.getChildAtIndex(point.offset));
      walkUp(node.getChildAtIndex(point.offset - 1));
    }
  };
  visitPoint(selection.anchor);
  visitPoint(selection.focus);
  return keys;
}

/**
 * Gives tables their selection, pointer and key handlers only while they are in use, in place
 * of giving every table its own: each table's handlers open an editor update on every click
 * anywhere in the window and join every arrow, Escape and delete key, so a page of hundreds of
 * tables paid for all of them on each. A table is handled from the moment a pointer goes down
 * on it (before its own listeners see that event) and while the selection is in it or in a block
 * beside it; the last few it left stay handled, so a click elsewhere can still clear their cell
 * selection.
 */
export function registerLazyTableHandlers(
  editor: LexicalEditor,
  hasTabHandler: boolean,
): () => void {
  const attached = new Map<NodeKey, Attached>();
  let recent: NodeKey[] = [];
  let wanted = new Set<NodeKey>();

  const detach = (key: NodeKey) => {
    attached.get(key)?.observer.removeListeners();
    attached.delete(key);
  };

  const attach = (key: NodeKey) => {
    if (editor.getRootElement() === null) return;
    editor.getEditorState().read(
      () => {
        const node = $getNodeByKey(key);
        const dom = editor.getElementByKey(key);
        if (!$isTableNode(node) || dom === null) return;
        const element = getTableElement(node, dom);
        const current = attached.get(key);
        if (current?.element === element) return;
        if (current) detach(key);
        const observer = applyTableHandlers(node, element, editor, hasTabHandler);
        attached.set(key, { observer, element });
      },
      { editor },
    );
  };

  const touch = (key: NodeKey) => {
    recent = [key, ...recent.filter((other) => other !== key)].slice(0, RECENT_TABLES_KEPT);
  };

  const sync = () => {
    for (const key of wanted) {
      touch(key);
      attach(key);
    }
    for (const key of [...attached.keys()]) {
      if (!wanted.has(key) && !recent.includes(key)) detach(key);
    }
  };

  const onPointerDown = (event: PointerEvent) => {
    const target = event.target;
    if (!(target instanceof Element)) return;
    const table = target.closest("table");
    if (table === null) return;
    const key = editor.getEditorState().read(
      () => {
        const node = $getNearestNodeFromDOMNode(table);
        return $isTableNode(node) ? node.getKey() : null;
      },
      { editor },
    );
    if (key === null) return;
    touch(key);
    attach(key);
  };

  const detachAll = () => {
    for (const key of [...attached.keys()]) detach(key);
  };

  return mergeRegister(
    editor.registerRootListener((root, previous) => {
      previous?.removeEventListener("pointerdown", onPointerDown, true);
      detachAll();
      root?.addEventListener("pointerdown", onPointerDown, true);
      if (root) sync();
    }),
    editor.registerUpdateListener(({ editorState }) => {
      wanted = editorState.read($tablesNearSelection, { editor });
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
