import { mergeRegister } from "@lexical/utils";
import {
  $createParagraphNode,
  $createRangeSelection,
  $getNodeByKey,
  $getRoot,
  $getSelection,
  $isElementNode,
  $isRangeSelection,
  $isTextNode,
  $setSelection,
  $setState,
  COLLABORATION_TAG,
  COMMAND_PRIORITY_CRITICAL,
  DELETE_CHARACTER_COMMAND,
  HISTORY_MERGE_TAG,
  KEY_BACKSPACE_COMMAND,
  KEY_DELETE_COMMAND,
  SELECT_ALL_COMMAND,
  type ElementNode,
  type LexicalEditor,
  type LexicalNode,
  type PointType,
} from "lexical";
import { $itemRange } from "../workspace/inbox/inboxItems";
import {
  $getInboxMark,
  $itemStates,
  $setInboxMark,
  $setItemState,
  inboxState,
  type InboxMark,
} from "../workspace/inbox/inboxMarks";

/** The tag of the plugin's own fixes; they merge into the previous undo step. */
export const REPAIR_TAG = "pgw-inbox-repair";

/** Marker attributes of the card's blocks. */
export const HIDDEN_ATTR = "data-inbox-hidden";
export const HEAD_ATTR = "data-inbox-head";
export const EMPTY_ATTR = "data-inbox-empty";

interface Snapshot {
  keys: string[];
  previousKey: string | null;
  mark: InboxMark;
  snoozedUntil: string;
  doneAt: string;
}

/** What the card's editor reports to its host. */
export interface InboxFocusView {
  /** The item's block keys after each update, or null when the item is gone. */
  onRange?: (keys: readonly string[] | null, headEmpty: boolean) => void;
  /** True when the editor holds the focus. */
  hasFocus?: () => boolean;
}

function $topBlock(point: PointType): LexicalNode | null {
  const node = point.getNode();
  return node.getTopLevelElement() ?? (node.getParent() === $getRoot() ? node : null);
}

function $readRange(itemId: string): { keys: string[]; snapshot: Snapshot | null } | null {
  const range = $itemRange(itemId);
  if (!range) return null;
  const head = range.nodes[0] as LexicalNode;
  const mark = $getInboxMark(head);
  const keys = range.nodes.map((node) => node.getKey());
  if (!mark) return { keys, snapshot: null };
  return {
    keys,
    snapshot: {
      keys,
      previousKey: head.getPreviousSibling()?.getKey() ?? null,
      mark,
      ...$itemStates(head),
    },
  };
}

function $putStates(node: LexicalNode, snapshot: Snapshot): void {
  $setInboxMark(node, snapshot.mark);
  $setItemState(node, {
    ...(snapshot.snoozedUntil ? { snoozedUntil: snapshot.snoozedUntil } : {}),
    ...(snapshot.doneAt ? { doneAt: snapshot.doneAt } : {}),
  });
}

/** Puts a lost mark back: on the first surviving block of the item, else on a new paragraph. */
function $repair(snapshot: Snapshot): void {
  const root = $getRoot();
  for (const key of snapshot.keys) {
    const node = $getNodeByKey(key);
    if (node && node.getParent() === root && node.isAttached() && !$getInboxMark(node)) {
      $putStates(node, snapshot);
      return;
    }
  }
  const paragraph = $createParagraphNode();
  const previous = snapshot.previousKey ? $getNodeByKey(snapshot.previousKey) : null;
  if (previous && previous.isAttached() && previous.getParent() === root)
    previous.insertAfter(paragraph);
  else {
    const first = root.getFirstChild();
    if (first) first.insertBefore(paragraph);
    else root.append(paragraph);
  }
  $putStates(paragraph, snapshot);
  paragraph.selectStart();
}

/** Clears the mark of every later block that repeats an earlier block's mark id; true when any did. */
function $dedupe(): boolean {
  const seen = new Set<string>();
  let changed = false;
  for (const block of $getRoot().getChildren()) {
    const id = $getInboxMark(block)?.id;
    if (id === undefined) continue;
    if (!seen.has(id)) {
      seen.add(id);
      continue;
    }
    $setState(block, inboxState, null);
    changed = true;
  }
  return changed;
}

function $hasDuplicates(): boolean {
  const seen = new Set<string>();
  for (const block of $getRoot().getChildren()) {
    const id = $getInboxMark(block)?.id;
    if (id === undefined) continue;
    if (seen.has(id)) return true;
    seen.add(id);
  }
  return false;
}

function $atStartOf(block: LexicalNode, point: PointType): boolean {
  if (point.offset !== 0) return false;
  const node = point.getNode();
  const first = $isElementNode(block) ? (block.getFirstDescendant() ?? block) : block;
  return node.is(block) || node.is(first);
}

function $atEndOf(block: LexicalNode, point: PointType): boolean {
  const node = point.getNode();
  const last = $isElementNode(block) ? (block.getLastDescendant() ?? block) : block;
  if (!node.is(block) && !node.is(last)) return false;
  if ($isTextNode(node)) return point.offset === node.getTextContentSize();
  return $isElementNode(node) ? point.offset === node.getChildrenSize() : true;
}

function $selectBlocks(first: LexicalNode, last: LexicalNode): void {
  const selection = $createRangeSelection();
  const start = $isElementNode(first) ? (first.getFirstDescendant() ?? first) : first;
  const end = $isElementNode(last) ? (last.getLastDescendant() ?? last) : last;
  if ($isTextNode(start)) selection.anchor.set(start.getKey(), 0, "text");
  else if ($isElementNode(start)) selection.anchor.set(start.getKey(), 0, "element");
  else selection.anchor.set((first as ElementNode).getKey(), 0, "element");
  if ($isTextNode(end)) selection.focus.set(end.getKey(), end.getTextContentSize(), "text");
  else if ($isElementNode(end)) selection.focus.set(end.getKey(), end.getChildrenSize(), "element");
  else selection.focus.set(last.getKey(), 0, "element");
  $setSelection(selection);
}

/**
 * Lets a whole page's editor show and edit one inbox item: keeps the item's mark on its first
 * block whatever local edits do, drops repeated marks, keeps the caret inside the item, limits
 * select all to it, and stops Backspace and Delete from joining it with its neighbours.
 */
export function registerInboxFocus(
  editor: LexicalEditor,
  itemId: string,
  view: InboxFocusView = {},
): () => void {
  let snapshot: Snapshot | null = null;
  let keys: readonly string[] = [];

  const inItem = (block: LexicalNode | null) => block !== null && keys.includes(block.getKey());

  const check = (tags: Set<string>) => {
    const local = !tags.has(COLLABORATION_TAG) && !tags.has(REPAIR_TAG);
    const state = editor.getEditorState();
    const range = state.read(() => $readRange(itemId));
    if (local && !range && snapshot) {
      const lost = snapshot;
      editor.update(() => $repair(lost), { tag: [REPAIR_TAG, HISTORY_MERGE_TAG], discrete: true });
      return;
    }
    if (local && state.read($hasDuplicates)) {
      editor.update(() => void $dedupe(), { tag: [REPAIR_TAG, HISTORY_MERGE_TAG], discrete: true });
      return;
    }
    keys = range?.keys ?? [];
    if (range?.snapshot) snapshot = range.snapshot;
    const headEmpty = state.read(() => {
      const head = keys[0] ? $getNodeByKey(keys[0]) : null;
      return head !== null && $isElementNode(head) && head.getChildrenSize() === 0;
    });
    view.onRange?.(range ? keys : null, headEmpty);
    // The plugin's own moves of the caret are final, so a view that reads the selection back
    // differently cannot make it chase the caret forever.
    if (!range || tags.has(REPAIR_TAG)) return;
    const outside = state.read(() => {
      const selection = $getSelection();
      if (!$isRangeSelection(selection)) return null;
      const anchor = $topBlock(selection.anchor);
      const focus = $topBlock(selection.focus);
      if (inItem(anchor) && inItem(focus)) return null;
      const first = $getNodeByKey(keys[0] as string);
      const before = anchor !== null && first !== null && anchor.isBefore(first);
      return before ? "before" : "after";
    });
    if (outside === null) return;
    if (view.hasFocus?.() ?? false) {
      editor.update(
        () => {
          const target = $getNodeByKey(
            (outside === "before" ? keys[0] : keys[keys.length - 1]) as string,
          );
          if (!target) return;
          if (outside === "before") target.selectStart();
          else target.selectEnd();
        },
        { tag: [REPAIR_TAG, HISTORY_MERGE_TAG] },
      );
    } else {
      editor.update(() => $setSelection(null), { tag: [REPAIR_TAG, HISTORY_MERGE_TAG] });
    }
  };

  const edgeKey = (atStart: boolean) => (): boolean => {
    const selection = $getSelection();
    if (!$isRangeSelection(selection) || !selection.isCollapsed() || keys.length === 0)
      return false;
    const block = $getNodeByKey((atStart ? keys[0] : keys[keys.length - 1]) as string);
    if (!block) return false;
    return atStart ? $atStartOf(block, selection.anchor) : $atEndOf(block, selection.anchor);
  };
  const atStart = edgeKey(true);
  const atEnd = edgeKey(false);

  check(new Set());
  return mergeRegister(
    editor.registerUpdateListener(({ tags }) => check(tags)),
    editor.registerCommand(
      KEY_BACKSPACE_COMMAND,
      (event) => {
        if (!atStart()) return false;
        event?.preventDefault();
        return true;
      },
      COMMAND_PRIORITY_CRITICAL,
    ),
    editor.registerCommand(
      KEY_DELETE_COMMAND,
      (event) => {
        if (!atEnd()) return false;
        event?.preventDefault();
        return true;
      },
      COMMAND_PRIORITY_CRITICAL,
    ),
    editor.registerCommand(
      DELETE_CHARACTER_COMMAND,
      (backward) => (backward ? atStart() : atEnd()),
      COMMAND_PRIORITY_CRITICAL,
    ),
    editor.registerCommand(
      SELECT_ALL_COMMAND,
      (event) => {
        const selection = $getSelection();
        if ($isRangeSelection(selection)) {
          const anchor = $topBlock(selection.anchor);
          const text = anchor?.getTextContent() ?? "";
          const sameBlock = anchor !== null && anchor.is($topBlock(selection.focus));
          if (sameBlock && text !== "" && selection.getTextContent().length < text.length)
            return false;
        }
        const first = keys[0] ? $getNodeByKey(keys[0]) : null;
        const last = keys.length ? $getNodeByKey(keys[keys.length - 1] as string) : null;
        if (!first || !last) return false;
        event?.preventDefault();
        $selectBlocks(first, last);
        return true;
      },
      COMMAND_PRIORITY_CRITICAL,
    ),
  );
}

/** Puts the caret at the end of the item's last block, merged into the previous undo step. */
export function selectItemEnd(editor: LexicalEditor, itemId: string): void {
  editor.update(
    () => {
      const range = $itemRange(itemId);
      range?.nodes[range.nodes.length - 1]?.selectEnd();
    },
    { tag: [REPAIR_TAG, HISTORY_MERGE_TAG] },
  );
}
