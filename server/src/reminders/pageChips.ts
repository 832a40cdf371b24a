import {
  parseReminder,
  REMINDER_STATE_KEY,
  type Reminder,
} from "../../../web/editor/inline/reminderToken.js";
import {
  isElement,
  type EditorStateJson,
  type JsonNode,
} from "../../../web/page/versions/editorJson.js";

function reminderOf(node: JsonNode): Reminder | null {
  const state = node.$;
  if (typeof node.text !== "string" || typeof state !== "object" || state === null) return null;
  return parseReminder((state as Record<string, unknown>)[REMINDER_STATE_KEY]);
}

function findNode(node: JsonNode, reminderId: string): JsonNode | null {
  if (reminderOf(node)?.id === reminderId) return node;
  if (!isElement(node)) return null;
  for (const child of node.children) {
    const found = findNode(child, reminderId);
    if (found) return found;
  }
  return null;
}

/** The first chip in a page carrying the reminder id, or null when it is gone. */
export function findChip(state: EditorStateJson, reminderId: string): Reminder | null {
  const node = findNode(state.root, reminderId);
  return node ? reminderOf(node) : null;
}

/** A copy of the page with the chip moved to a new time and labelled anew; null when it is gone. */
export function moveChip(
  state: EditorStateJson,
  reminderId: string,
  at: string,
  label: string,
): EditorStateJson | null {
  const copy = structuredClone(state);
  const node = findNode(copy.root, reminderId);
  const reminder = node ? reminderOf(node) : null;
  if (!node || !reminder) return null;
  node.text = label;
  node.$ = { ...(node.$ as object), [REMINDER_STATE_KEY]: { ...reminder, at } };
  return copy;
}
