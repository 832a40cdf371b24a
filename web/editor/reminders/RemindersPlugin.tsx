import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { mergeRegister } from "@lexical/utils";
import {
  $getNearestNodeFromDOMNode,
  $getNodeByKey,
  CLICK_COMMAND,
  COMMAND_PRIORITY_HIGH,
  KEY_DOWN_COMMAND,
  TextNode,
  type LexicalEditor,
  type NodeKey,
} from "lexical";
import { useEffect, useRef, useState } from "react";
import { openMenu } from "../../ui/menus/openMenu";
import type { DomMenuItem } from "../../ui/menus/menuTypes";
import { $getReminder, registerReminderState } from "../inline/reminderToken";
import { formatReminderTime, reminderChoices } from "../inline/reminderTime";
import { decorateReminderChip, registerEditorLookObserver } from "./chipDecoration";
import { claimChips, registerReminderClaims, type ChipClaim } from "./reminderClaims";
import { ReminderDateForm } from "./ReminderDateForm";
import { offerReminders, OPEN_REMINDER_COMMAND } from "./remindersSwitch";
import {
  $reminderChipOf,
  $removeReminderChip,
  $setItemReminder,
  $todoItemAtSelection,
  $todoItemByKey,
  $todoItemOf,
} from "./todoReminders";

/** What the page editor needs to offer reminders. */
export interface ReminderEditorProps {
  userId: string;
  onClaim: (claim: ChipClaim) => void;
  onSet?: () => void;
}

const REFRESH_MS = 60_000;

/** The form of "Pick a date and time…": the item, where it opens and the time it starts at. */
interface PickRequest {
  itemKey: NodeKey;
  anchor: { left: number; bottom: number };
  initial: Date;
}

function decorateAll(editor: LexicalEditor, keys: Iterable<NodeKey>): void {
  const now = new Date();
  editor.getEditorState().read(() => {
    for (const key of keys) {
      const element = editor.getElementByKey(key);
      if (!element) continue;
      const node = $getNodeByKey(key);
      decorateReminderChip(element, node ? $getReminder(node) : null, now);
    }
  });
}

/** Sets, moves and removes reminder chips on to-dos, and keeps their look current. */
export function RemindersPlugin({ userId, onClaim, onSet }: ReminderEditorProps) {
  const [editor] = useLexicalComposerContext();
  const latest = useRef({ onClaim, onSet });
  latest.current = { onClaim, onSet };
  const [pick, setPick] = useState<PickRequest | null>(null);
  const setReminder = useRef<(itemKey: NodeKey, at: Date) => void>(() => {});

  useEffect(() => {
    registerReminderState(editor);
    const chips = new Set<NodeKey>();
    let closeMenu: (() => void) | null = null;

    const onClaimChip = (claim: ChipClaim) => latest.current.onClaim(claim);

    // Sets the time in one undoable update, then claims the chip at once.
    setReminder.current = (itemKey, at) => {
      let chipKey: NodeKey | null = null;
      editor.update(
        () => {
          const item = $todoItemByKey(itemKey);
          if (item) chipKey = $setItemReminder(item, at, userId, { now: new Date() });
        },
        { discrete: true },
      );
      if (chipKey) claimChips(editor, [chipKey], onClaimChip);
      latest.current.onSet?.();
    };

    const open = (itemKey: NodeKey) => {
      const found = editor.getEditorState().read(() => {
        const item = $todoItemByKey(itemKey);
        const chip = item ? $reminderChipOf(item) : null;
        return item
          ? { chipKey: chip?.getKey() ?? null, reminder: chip ? $getReminder(chip) : null }
          : null;
      });
      if (!found) return;
      const element = editor.getElementByKey(found.chipKey ?? itemKey);
      if (!element) return;
      const rect = element.getBoundingClientRect();
      const now = new Date();
      const choices = reminderChoices(now);
      const items: DomMenuItem[] = [
        {
          kind: "heading",
          id: "heading",
          label: found.reminder
            ? `Reminder: ${formatReminderTime(found.reminder.at, { now })}`
            : "Remind me",
        },
        ...choices.map((choice) => ({
          id: choice.id,
          label: choice.label,
          icon: "\u23F0",
          hint:
            choice.id === "later" || choice.id === "evening"
              ? new Intl.DateTimeFormat(undefined, { hour: "2-digit", minute: "2-digit" }).format(
                  choice.at,
                )
              : formatReminderTime(choice.at, { now }),
          onSelect: () => {
            closeMenu?.();
            setReminder.current(itemKey, choice.at);
          },
        })),
        {
          id: "pick",
          label: "Pick a date and time…",
          onSelect: () => {
            closeMenu?.();
            setPick({
              itemKey,
              anchor: { left: rect.left, bottom: rect.bottom },
              initial: found.reminder ? new Date(found.reminder.at) : choices[0]!.at,
            });
          },
        },
      ];
      if (found.reminder) {
        items.push(
          { kind: "separator", id: "separator" },
          {
            id: "remove",
            label: "Remove reminder",
            danger: true,
            onSelect: () => {
              closeMenu?.();
              editor.update(() => {
                const item = $todoItemByKey(itemKey);
                const chip = item ? $reminderChipOf(item) : null;
                if (chip) $removeReminderChip(chip);
              });
            },
          },
        );
      }
      closeMenu?.();
      closeMenu = openMenu({
        items,
        label: "Reminder",
        anchor: { left: rect.left, top: rect.top, bottom: rect.bottom },
        testId: "reminder-menu",
        returnFocus: editor.getRootElement(),
        onClose: () => (closeMenu = null),
      });
    };

    const refresh = setInterval(() => decorateAll(editor, chips), REFRESH_MS);
    const onVisible = () => document.visibilityState === "visible" && decorateAll(editor, chips);
    document.addEventListener("visibilitychange", onVisible);
    const unregister = mergeRegister(
      // A new text size or font changes the size the local label is drawn at.
      registerEditorLookObserver(editor, () => decorateAll(editor, chips)),
      editor.registerCommand(
        OPEN_REMINDER_COMMAND,
        (key) => {
          open(key);
          return true;
        },
        COMMAND_PRIORITY_HIGH,
      ),
      editor.registerCommand(
        CLICK_COMMAND,
        (event) => {
          const chip =
            event.target instanceof Element ? event.target.closest(".pgw-reminder") : null;
          const key = chip
            ? ($todoItemOf($getNearestNodeFromDOMNode(chip))?.getKey() ?? null)
            : null;
          if (!key) return false;
          // Opened once the click's own selection change has landed, which would take the focus.
          setTimeout(() => open(key), 0);
          return true;
        },
        COMMAND_PRIORITY_HIGH,
      ),
      registerReminderClaims(editor, userId, onClaimChip),
      offerReminders(editor),
      editor.registerCommand(
        KEY_DOWN_COMMAND,
        (event) => {
          if (event.code !== "KeyR" || !event.altKey || !(event.ctrlKey || event.metaKey))
            return false;
          const key = editor.getEditorState().read(() => $todoItemAtSelection()?.getKey() ?? null);
          if (!key) return false;
          event.preventDefault();
          open(key);
          return true;
        },
        COMMAND_PRIORITY_HIGH,
      ),
      editor.registerMutationListener(
        TextNode,
        (mutations) => {
          const touched: NodeKey[] = [];
          editor.getEditorState().read(() => {
            for (const [key, mutation] of mutations) {
              const node = $getNodeByKey(key);
              if (mutation !== "destroyed" && node && $getReminder(node)) chips.add(key);
              else if (!chips.has(key)) continue;
              else if (mutation === "destroyed" || !node || !$getReminder(node)) chips.delete(key);
              touched.push(key);
            }
          });
          decorateAll(editor, touched);
        },
        { skipInitialization: false },
      ),
    );
    return () => {
      unregister();
      clearInterval(refresh);
      document.removeEventListener("visibilitychange", onVisible);
      closeMenu?.();
    };
  }, [editor, userId]);

  return pick ? (
    <ReminderDateForm
      anchor={pick.anchor}
      initial={pick.initial}
      onSet={(at) => setReminder.current(pick.itemKey, at)}
      onClose={() => setPick(null)}
    />
  ) : null;
}
