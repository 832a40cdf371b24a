import { $createListItemNode, $createListNode } from "@lexical/list";
import {
  $createTextNode,
  $getRoot,
  COLLABORATION_TAG,
  createEditor,
  type LexicalEditor,
} from "lexical";
import { describe, expect, it } from "vitest";
import { EDITOR_NODES } from "../nodes/editorNodes";
import { $createReminderNode, $getReminder } from "../inline/reminderToken";
import { type ChipClaim, registerReminderClaims } from "./reminderClaims";

const AT = "2026-01-05T09:00:00.000Z";
const mine = { id: "original01", at: AT, by: "me" };

/** An editor showing in a page, as mutation listeners need, with one to-do "Call ⏰". */
function pageEditor(): LexicalEditor {
  const editor = createEditor({
    namespace: "test",
    nodes: [...EDITOR_NODES],
    onError: (error) => {
      throw error;
    },
  });
  editor.setRootElement(document.createElement("div"));
  editor.update(() => $getRoot().append(todo("Call ", mine)), { discrete: true });
  return editor;
}

function todo(text: string, reminder: typeof mine) {
  return $createListNode("check").append(
    $createListItemNode().append($createTextNode(text), $createReminderNode(reminder, "⏰ x")),
  );
}

function reminders(editor: LexicalEditor) {
  return editor.getEditorState().read(() =>
    $getRoot()
      .getAllTextNodes()
      .flatMap((node) => $getReminder(node) ?? []),
  );
}

function listen(editor: LexicalEditor) {
  const claims: ChipClaim[] = [];
  registerReminderClaims(editor, "me", (claim) => claims.push(claim));
  return claims;
}

describe("registerReminderClaims", () => {
  it("claims nothing for the chips a page opens with, nor for others' edits", () => {
    const editor = pageEditor();
    const claims = listen(editor);
    editor.update(() => $getRoot().append(todo("Theirs ", { ...mine, id: "remote0001" })), {
      discrete: true,
      tag: COLLABORATION_TAG,
    });
    expect(claims).toEqual([]);
  });

  it("renames and claims a pasted copy, and claims a new own chip only if absent", () => {
    const editor = pageEditor();
    const claims = listen(editor);
    editor.update(() => $getRoot().append(todo("Call ", mine)), { discrete: true });
    const [original, copy] = reminders(editor);
    expect(original).toEqual(mine);
    expect(copy).toMatchObject({ at: AT, by: "me" });
    expect(copy!.id).not.toBe(mine.id);
    expect(claims).toEqual([{ reminderId: copy!.id, at: AT, text: "Call" }]);

    editor.update(() => $getRoot().append(todo("Pay", { ...mine, id: "fresh00001" })), {
      discrete: true,
    });
    expect(claims.at(-1)).toEqual({
      reminderId: "fresh00001",
      at: AT,
      text: "Pay",
      ifAbsent: true,
    });
    // Someone else's chip brought in here is not this person's to claim.
    editor.update(
      () => $getRoot().append(todo("Theirs", { ...mine, id: "other00001", by: "u2" })),
      {
        discrete: true,
      },
    );
    expect(claims).toHaveLength(2);
  });
});
