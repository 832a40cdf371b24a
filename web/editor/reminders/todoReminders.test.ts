// @vitest-environment node
import { $createListItemNode, $createListNode, type ListItemNode } from "@lexical/list";
import { $createParagraphNode, $createTextNode, $getRoot, type TextNode } from "lexical";
import { describe, expect, it } from "vitest";
import { edit, read } from "../test-support/editorHarness";
import { $createReminderNode, $getReminder } from "../inline/reminderToken";
import {
  $chipClaim,
  $reminderChipOf,
  $removeReminderChip,
  $renewReminderIds,
  $setItemReminder,
  $todoItemOf,
} from "./todoReminders";

const AT = new Date("2026-01-05T09:00:00.000Z");
const OPTIONS = { now: new Date("2026-01-01T00:00:00.000Z"), locale: "en-GB", timeZone: "UTC" };

/** A check list with one item holding the given text, or nothing. */
function todoWith(text: string | null, listType: "check" | "bullet" = "check") {
  let item!: ListItemNode;
  const editor = edit(() => {
    item = $createListItemNode();
    if (text !== null) item.append($createTextNode(text));
    $getRoot().append($createListNode(listType).append(item));
  });
  const itemText = () => read(editor, () => item.getLatest().getTextContent());
  return { editor, item: () => item.getLatest(), itemText };
}

describe("to-do reminders", () => {
  it.each([
    ["text without a trailing space", "Call the bank", "Call the bank ⏰ Mon 5 Jan, 09:00"],
    ["text ending in a space", "Call ", "Call ⏰ Mon 5 Jan, 09:00"],
    ["an empty item", null, "⏰ Mon 5 Jan, 09:00"],
  ])("sets a chip after %s, and removing it restores the text", (_name, text, withChip) => {
    const { editor, item, itemText } = todoWith(text);
    edit(() => void $setItemReminder(item(), AT, "u1", OPTIONS), editor);
    expect(itemText()).toBe(withChip);
    const claim = read(editor, () => $chipClaim($reminderChipOf(item())!));
    expect(claim).toMatchObject({ at: AT.toISOString(), text: (text ?? "").trim() });
    edit(() => $removeReminderChip($reminderChipOf(item())!), editor);
    expect(itemText()).toBe((text ?? "").trimEnd());
  });

  it("keeps the own chip's id and takes someone else's over with a new one", () => {
    const { editor, item } = todoWith("Pay");
    const idOf = () => read(editor, () => $getReminder($reminderChipOf(item())!));
    edit(() => void $setItemReminder(item(), AT, "u1", OPTIONS), editor);
    const first = idOf()!;
    edit(
      () => void $setItemReminder(item(), new Date("2026-01-06T09:00:00Z"), "u1", OPTIONS),
      editor,
    );
    expect(idOf()).toMatchObject({ id: first.id, by: "u1" });
    edit(() => void $setItemReminder(item(), AT, "u2", OPTIONS), editor);
    expect(idOf()!.id).not.toBe(first.id);
    expect(idOf()!.by).toBe("u2");
  });

  it("finds to-dos only in check lists, not in paragraphs or bullet lists", () => {
    const bullet = todoWith("x", "bullet");
    expect(read(bullet.editor, () => $todoItemOf(bullet.item().getFirstChild()))).toBeNull();
    const editor = edit(() =>
      $getRoot().append($createParagraphNode().append($createTextNode("p"))),
    );
    expect(read(editor, () => $todoItemOf($getRoot().getFirstDescendant()))).toBeNull();
  });

  it("gives a pasted copy a new id of its own and keeps the original's", () => {
    const reminder = { id: "original01", at: AT.toISOString(), by: "u2" };
    let chips: TextNode[] = [];
    const editor = edit(() => {
      chips = [0, 1].map(() => $createReminderNode(reminder, "⏰ x"));
      const list = $createListNode("check");
      chips.forEach((chip) => list.append($createListItemNode().append(chip)));
      $getRoot().append(list);
    });
    let renewed: TextNode[] = [];
    edit(
      () =>
        void (renewed = $renewReminderIds(
          chips.map((c) => c.getLatest()),
          new Set(),
          "u1",
        )),
      editor,
    );
    const ids = read(editor, () => chips.map((c) => $getReminder(c.getLatest())));
    expect(renewed).toHaveLength(1);
    expect(ids[0]).toEqual(reminder);
    expect(ids[1]).toMatchObject({ by: "u1", at: reminder.at });
    expect(ids[1]!.id).not.toBe("original01");
  });
});
