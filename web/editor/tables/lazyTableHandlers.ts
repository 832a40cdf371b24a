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

interface Attached {
  observer: TableObserver;
  element: HTMLTableElement;
}

/** The tables at the selection: those holding either end, and those beside a block holding one. */
export interface TablesNearSelection {
  holding: Set<NodeKey>;
  beside: Set<NodeKey>;
}

/**
 * The tables holding either end of the selection (or its cells), and the tables right before or
 * after any block that holds an end, which the arrow keys can enter.
 */
export function $tablesNearSelection(): TablesNearSelection {
  const near: TablesNearSelection = { holding: new Set(), beside: new Set() };
  const selection = $getSelection();
  if ($isTableSelection(selection)) near.holding.add(selection.tableKey);
  if (!$isRangeSelection(selection) && !$isTableSelection(selection)) return near;
  const addTo = (keys: Set<NodeKey>, node: LexicalNode | null) => {
    if ($isTableNode(node)) keys.add(node.getKey());
  };
  const walkUp = (start: LexicalNode | null, holds: boolean) => {
    for (let node = start; node !== null; node = node.getParent()) {
      if (holds) addTo(near.holding, node);
      addTo(near.beside, node.getPreviousSibling());
      addTo(near.beside, node.getNextSibling());
    }
  };
  const visitPoint = (point: PointType) => {
    const node = point.getNode();
    walkUp(node, true);
    if (point.type === "element" && $isElementNode(node)) {
      walkUp(node.getChildAtIndex(point.offset), false);
      walkUp(node.getChildAtIndex(point.offset - 1), false);
    }
  };
  visitPoint(selection.anchor);
  visitPoint(selection.focus);
  return near;
}

/**
 * Gives tables their selection, pointer and key handlers only while they are in use, in place
 * of giving every table its own: each table's handlers open an editor update on every click
 * anywhere in the window and join every arrow, Escape and delete key, so a page of hundreds of
 * tables paid for all of them on each. A table is handled from the moment a pointer goes down
 * on it (before its own listeners see that event) and while the selection is in it; a table
 * beside the caret's block from the moment a key goes down (before the editor reads the key)
 * while the caret stays beside it. A table the selection left keeps its handlers until the
 * event in hand is over, so a click elsewhere still clears its cell selection.
 */
export function registerLazyTableHandlers(
  editor: LexicalEditor,
  hasTabHandler: boolean,
): () => void {
  const attached = new Map<NodeKey, Attached>();
  let near: TablesNearSelection = { holding: new Set(), beside: new Set() };
  let pointed: NodeKey | null = null;
  let pendingDetach: ReturnType<typeof setTimeout> | undefined;

  const inUse = (key: NodeKey) => near.holding.has(key) || near.beside.has(key) || pointed === key;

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

  const detachUnused = () => {
    pendingDetach = undefined;
    for (const key of [...attached.keys()]) if (!inUse(key)) detach(key);
  };

  const sync = () => {
    for (const key of near.holding) attach(key);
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
    for (const key of near.beside) attach(key);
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
