import { $isListItemNode, $isListNode, type ListItemNode } from "@lexical/list";
import {
  $createTextNode,
  $getNodeByKey,
  $getSelection,
  $isRangeSelection,
  $isTextNode,
  type LexicalNode,
  type NodeKey,
  type TextNode,
} from "lexical";
import {
  $createReminderNode,
  $getReminder,
  $isReminderNode,
  $updateReminderNode,
  newReminderId,
} from "../inline/reminderToken";
import { reminderLabel, type ReminderTimeOptions } from "../inline/reminderTime";

/** Longest to-do text a claim carries. */
export const CLAIM_TEXT_MAX = 300;

/** A list item that only holds nested lists is not a to-do of its own. */
function holdsOnlyLists(item: ListItemNode): boolean {
  const children = item.getChildren();
  return children.length > 0 && children.every($isListNode);
}

/** The to-do item a node sits in: the nearest list item, when its list is a check list. */
export function $todoItemOf(node: LexicalNode | null): ListItemNode | null {
  let current: LexicalNode | null = node;
  while (current && !$isListItemNode(current)) current = current.getParent();
  if (!current || holdsOnlyLists(current)) return null;
  const list = current.getParent();
  return $isListNode(list) && list.getListType() === "check" ? current : null;
}

/** The to-do item at the caret, or null. */
export function $todoItemAtSelection(): ListItemNode | null {
  const selection = $getSelection();
  return $isRangeSelection(selection) ? $todoItemOf(selection.anchor.getNode()) : null;
}

/** The to-do item of a key, or null. */
export function $todoItemByKey(key: NodeKey): ListItemNode | null {
  const node = $getNodeByKey(key);
  return $isListItemNode(node) ? $todoItemOf(node) : null;
}

/** The first chip among an item's own children, or null. */
export function $reminderChipOf(item: ListItemNode): TextNode | null {
  return (
    (item.getChildren().find((child) => $isReminderNode(child)) as TextNode | undefined) ?? null
  );
}

const isPlainText = (node: LexicalNode | null): node is TextNode =>
  $isTextNode(node) && $getReminder(node) === null && node.getMode() === "normal";

/**
 * Sets an item's reminder and answers its chip's key. Taking over someone else's chip makes a new
 * reminder; a new chip goes after one space.
 */
export function $setItemReminder(
  item: ListItemNode,
  at: Date,
  userId: string,
  options: ReminderTimeOptions,
): NodeKey {
  const label = reminderLabel(at, options);
  const iso = at.toISOString();
  const chip = $reminderChipOf(item);
  if (chip) {
    const current = $getReminder(chip)!;
    const id = current.by === userId ? current.id : newReminderId();
    return $updateReminderNode(chip, { id, at: iso, by: userId }, label).getKey();
  }
  const node = $createReminderNode({ id: newReminderId(), at: iso, by: userId }, label);
  const last = item.getLastChild();
  if (last === null) {
    item.append(node);
  } else if (isPlainText(last)) {
    if (!/\s$/.test(last.getTextContent())) last.setTextContent(`${last.getTextContent()} `);
    last.insertAfter(node);
  } else {
    last.insertAfter(node);
    node.insertBefore($createTextNode(" "));
  }
  return node.getKey();
}

/** Removes a chip and the space that was put before it. */
export function $removeReminderChip(chip: TextNode): void {
  const before = chip.getPreviousSibling();
  const parent = chip.getParent();
  chip.remove();
  if (!isPlainText(before)) return;
  const text = before.getLatest();
  if (text.getTextContent() === " ") text.remove();
  else if (parent && text.is(parent.getLastChild()) && /\s$/.test(text.getTextContent()))
    text.setTextContent(text.getTextContent().replace(/\s+$/, ""));
}

/** The item's text without chips and nested lists, on one line, at most 300 characters. */
export function $claimText(item: ListItemNode): string {
  const text = item
    .getChildren()
    .filter((child) => !$isListNode(child) && !$isReminderNode(child))
    .map((child) => child.getTextContent())
    .join("")
    .replace(/\s+/g, " ")
    .trim();
  return Array.from(text).slice(0, CLAIM_TEXT_MAX).join("");
}

/** What the server needs to know of a chip, or null when it is not in a to-do. */
export function $chipClaim(
  chip: TextNode,
): { reminderId: string; at: string; text: string } | null {
  const reminder = $getReminder(chip);
  const item = $todoItemOf(chip);
  if (!reminder || !item) return null;
  return { reminderId: reminder.id, at: reminder.at, text: $claimText(item) };
}

/** Gives copies new ids: the first chip of an id keeps it, later ones become the user's own. */
export function $renewReminderIds(
  chips: readonly TextNode[],
  known: Set<string>,
  userId: string,
): TextNode[] {
  const renewed: TextNode[] = [];
  for (const chip of chips) {
    const reminder = $getReminder(chip);
    if (!reminder) continue;
    if (!known.has(reminder.id)) {
      known.add(reminder.id);
      continue;
    }
    const id = newReminderId();
    $updateReminderNode(chip, { ...reminder, id, by: userId }, chip.getTextContent());
    known.add(id);
    renewed.push(chip);
  }
  return renewed;
}
