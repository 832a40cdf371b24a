import { $dfs, mergeRegister } from "@lexical/utils";
import {
  $createParagraphNode,
  $getNodeByKey,
  $getRoot,
  $getSelection,
  $isElementNode,
  $isRangeSelection,
  BLUR_COMMAND,
  COMMAND_PRIORITY_CRITICAL,
  COMMAND_PRIORITY_LOW,
  createCommand,
  KEY_DOWN_COMMAND,
  KEY_ESCAPE_COMMAND,
  type LexicalEditor,
  type LexicalNode,
  type NodeKey,
} from "lexical";
import { $removeBlock } from "../blocks/blockEdits";
import { $blockNodes, $getDraggableBlock } from "../blocks/blockQueries";

/** Asks the block handles to show the handle of the block with this key. */
export const SHOW_BLOCK_HANDLE_COMMAND = createCommand<NodeKey>("SHOW_BLOCK_HANDLE_COMMAND");

const MODIFIERS = new Set(["Shift", "Control", "Alt", "Meta"]);

/** Every draggable block of the page in document order, each once. */
export function $draggableBlocks(): LexicalNode[] {
  const seen = new Set<NodeKey>();
  const blocks: LexicalNode[] = [];
  for (const { node } of $dfs($getRoot())) {
    if (node === $getRoot()) continue;
    const block = $getDraggableBlock(node);
    if (!block || seen.has(block.getKey())) continue;
    seen.add(block.getKey());
    blocks.push(block);
  }
  return blocks;
}

/** Keys still in the page, in document order. */
export function $attachedInOrder(keys: readonly NodeKey[]): NodeKey[] {
  const wanted = new Set(keys);
  return $draggableBlocks()
    .map((block) => block.getKey())
    .filter((key) => wanted.has(key));
}

function $caretAt(block: LexicalNode, edge: "start" | "end"): void {
  if (!$isElementNode(block)) return;
  if (edge === "start") block.selectStart();
  else block.selectEnd();
}

/** Escape selects whole blocks; arrows move or extend the selection, Enter edits, Backspace removes. */
export function registerBlockSelection(editor: LexicalEditor): () => void {
  let keys: NodeKey[] = [];
  let painted: HTMLElement[] = [];

  const paint = () => {
    const next = editor.getEditorState().read(() =>
      keys.flatMap((key) => {
        const block = $getNodeByKey(key);
        return block ? $blockNodes(block).map((node) => editor.getElementByKey(node.getKey())) : [];
      }),
    );
    const elements = next.filter((element): element is HTMLElement => element !== null);
    for (const element of painted)
      if (!elements.includes(element)) element.classList.remove("pgw-block-selected");
    for (const element of elements) element.classList.add("pgw-block-selected");
    painted = elements;
    editor.getRootElement()?.classList.toggle("pgw-block-selecting", keys.length > 0);
  };
  const select = (next: NodeKey[]) => {
    keys = next;
    paint();
    const last = next.at(-1);
    if (last !== undefined)
      setTimeout(() => editor.dispatchCommand(SHOW_BLOCK_HANDLE_COMMAND, last), 0);
  };
  const end = () => {
    if (keys.length > 0) select([]);
  };

  const $move = (down: boolean, extend: boolean) => {
    const order = $draggableBlocks();
    const at = order.findIndex((block) => block.getKey() === (down ? keys.at(-1) : keys[0]));
    const neighbour = at < 0 ? undefined : order[at + (down ? 1 : -1)];
    if (!neighbour) return;
    $caretAt(neighbour, down ? "end" : "start");
    select(extend ? $attachedInOrder([...keys, neighbour.getKey()]) : [neighbour.getKey()]);
  };
  const $edit = () => {
    const last = $getNodeByKey(keys.at(-1) ?? "");
    end();
    if (!last) return;
    if ($isElementNode(last)) {
      last.selectEnd();
      return;
    }
    const next = last.getNextSibling();
    if ($isElementNode(next)) next.selectStart();
    else last.insertAfter($createParagraphNode()).selectStart();
  };
  const $remove = () => {
    const blocks = keys.map((key) => $getNodeByKey(key)).filter((node) => node !== null);
    end();
    let target: LexicalNode | null = null;
    for (const block of [...blocks].reverse()) {
      if (!block.isAttached()) continue;
      const named = $removeBlock(block);
      if (named) target = named;
    }
    const root = $getRoot();
    if (root.isEmpty()) {
      root.append($createParagraphNode()).selectEnd();
      return;
    }
    if (target?.isAttached() && $isElementNode(target)) target.selectEnd();
    else root.selectEnd();
  };

  return mergeRegister(
    editor.registerCommand(
      KEY_ESCAPE_COMMAND,
      (event) => {
        if (keys.length > 0) return false;
        const root = editor.getRootElement()?.closest(".pgw-editor-root");
        const menuOpen =
          root?.querySelector('[data-testid="slash-menu"], [role="menu"]') ||
          document.querySelector(
            "#pgw-slash-host [role='menu'], #pgw-slash-host [data-testid='slash-menu']",
          );
        const selection = $getSelection();
        if (menuOpen || !$isRangeSelection(selection)) return false;
        const block = $getDraggableBlock(selection.anchor.getNode());
        if (!block) return false;
        event.preventDefault();
        const { key, offset, type } = selection.anchor;
        selection.focus.set(key, offset, type);
        select([block.getKey()]);
        return true;
      },
      COMMAND_PRIORITY_LOW,
    ),
    editor.registerCommand(
      KEY_DOWN_COMMAND,
      (event) => {
        if (keys.length === 0 || event.metaKey || event.ctrlKey || event.altKey) return false;
        if (MODIFIERS.has(event.key)) return false;
        if ($attachedInOrder(keys).length === 0) {
          end();
          return false;
        }
        event.preventDefault();
        if (event.key === "Escape") {
          end();
          editor.blur();
        } else if (event.key === "ArrowUp" || event.key === "ArrowDown") {
          $move(event.key === "ArrowDown", event.shiftKey);
        } else if (event.key === "Enter") {
          $edit();
        } else if (event.key === "Backspace" || event.key === "Delete") {
          $remove();
        }
        return true;
      },
      COMMAND_PRIORITY_CRITICAL,
    ),
    editor.registerCommand(
      BLUR_COMMAND,
      () => {
        end();
        return false;
      },
      COMMAND_PRIORITY_LOW,
    ),
    editor.registerUpdateListener(({ editorState }) => {
      if (keys.length === 0) return;
      const next = editorState.read(() => {
        const current = $attachedInOrder(keys);
        const selection = $getSelection();
        const anchorBlock = $isRangeSelection(selection)
          ? $getDraggableBlock(selection.anchor.getNode())
          : null;
        if (anchorBlock && !current.includes(anchorBlock.getKey())) return [anchorBlock.getKey()];
        if (current.length === 0) return anchorBlock ? [anchorBlock.getKey()] : [];
        return current;
      });
      if (next.join() !== keys.join()) select(next);
      else paint();
    }),
    editor.registerRootListener((root, previous) => {
      previous?.removeEventListener("pointerdown", end);
      root?.addEventListener("pointerdown", end);
    }),
    () => {
      keys = [];
      paint();
    },
  );
}
