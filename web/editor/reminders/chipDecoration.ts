import type { LexicalEditor } from "lexical";
import type { Reminder } from "../inline/reminderToken";
import { formatReminderTime, reminderChipView } from "../inline/reminderTime";

const CLASSES = ["pgw-reminder", "pgw-reminder-past", "pgw-reminder-today", "pgw-reminder-local"];
const ATTRIBUTES = ["data-reminder-at", "data-reminder-label", "title", "spellcheck"];

/** Gives a chip's element its status classes and this viewer's label; clears a former chip's. */
export function decorateReminderChip(element: HTMLElement, reminder: Reminder | null, now: Date) {
  if (!reminder) {
    element.classList.remove(...CLASSES);
    ATTRIBUTES.forEach((name) => element.removeAttribute(name));
    element.style.removeProperty("--pgw-reminder-size");
    return;
  }
  const view = reminderChipView(element.textContent ?? "", reminder.at, { now });
  element.classList.add("pgw-reminder");
  element.classList.toggle("pgw-reminder-past", view.status === "past");
  element.classList.toggle("pgw-reminder-today", view.status === "today");
  element.classList.toggle("pgw-reminder-local", view.label !== null);
  element.setAttribute("data-reminder-at", reminder.at);
  if (view.label) element.setAttribute("data-reminder-label", view.label);
  else element.removeAttribute("data-reminder-label");
  element.setAttribute("title", `Reminder: ${formatReminderTime(reminder.at, { now })}`);
  element.setAttribute("spellcheck", "false");
  const parent = element.parentElement;
  if (parent) element.style.setProperty("--pgw-reminder-size", getComputedStyle(parent).fontSize);
}

/**
 * Calls `onChange` whenever the editor's wrapper changes its class or style, where text size,
 * "Small text" and dark are set (the editable element inside keeps its own); returns the cleanup.
 */
export function registerEditorLookObserver(
  editor: LexicalEditor,
  onChange: () => void,
): () => void {
  let observer: MutationObserver | null = null;
  const stopRoot = editor.registerRootListener((root) => {
    observer?.disconnect();
    observer = null;
    if (!root) return;
    observer = new MutationObserver(onChange);
    observer.observe(root.closest(".pgw-editor-root") ?? root, {
      attributes: true,
      attributeFilter: ["class", "style"],
    });
  });
  return () => {
    stopRoot();
    observer?.disconnect();
  };
}
