import { createCommand, type LexicalEditor, type NodeKey } from "lexical";
import { PLATFORM } from "../../platform/keys/platform";
import { REMINDER_SHORTCUTS } from "../../platform/keys/shortcutTable";
import type { KeyPlatform } from "../../platform/keys/shortcutTypes";
import { FEATURES } from "../../sync/features/featureTable";
import { formatShortcut } from "../../ui/keys/keycaps";

/** Opens the reminder menu of the to-do item with this key. */
export const OPEN_REMINDER_COMMAND = createCommand<NodeKey>("OPEN_REMINDER_COMMAND");

/** The badge of a feature still in beta. */
export const BETA_BADGE = "Beta";

/** The keys shown next to "Remind me" on the platform, in the key caps every menu uses. */
export function reminderShortcutLabel(platform: KeyPlatform = PLATFORM): string {
  const [shortcut] = REMINDER_SHORTCUTS;
  return (shortcut && formatShortcut(shortcut, platform)) ?? "";
}

/** The keys shown next to "Remind me" on this device. */
export const REMINDER_SHORTCUT_LABEL = reminderShortcutLabel();

const active = new WeakSet<LexicalEditor>();

/** Marks the editor as offering reminders until the answer is called. */
export function offerReminders(editor: LexicalEditor): () => void {
  active.add(editor);
  return () => void active.delete(editor);
}

/** Whether the editor offers reminders now (its reminders plugin is running). */
export function remindersOn(editor: LexicalEditor): boolean {
  return active.has(editor);
}

/** Whether reminders are offered as a beta feature. */
export function remindersBeta(editor: LexicalEditor): boolean {
  return remindersOn(editor) && FEATURES.reminders.stage === "beta";
}
