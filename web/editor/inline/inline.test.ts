// @vitest-environment node
import { $isLinkNode, type LinkNode } from "@lexical/link";
import { $createListItemNode, $createListNode } from "@lexical/list";
import { $dfs } from "@lexical/utils";
import { $createParagraphNode, $createTextNode, $getRoot, $isTextNode } from "lexical";
import { describe, expect, it } from "vitest";
import { edit, loadJSON, read } from "../test-support/editorHarness";
import {
  $createPageLink,
  $insertPageLinkBlock,
  $syncPageLinkTitles,
  pageLinkUrl,
} from "./pageLinks";
import { $createReminderNode, $getReminder, parseReminder } from "./reminderToken";
import {
  formatReminderTime,
  fromLocalInputValue,
  reminderChipView,
  reminderChoices,
  reminderStatus,
  snoozeChoices,
} from "./reminderTime";

const ID = "0f8fad5b-d9cb-469f-a165-70867728950e";

describe("page links", () => {
  it("refreshes links by id in any case, keeps bold, and writes Untitled for a blank title", () => {
    const editor = edit(() => {
      const bold = $createPageLink(pageLinkUrl(ID.toUpperCase()), "Old");
      bold.getFirstChildOrThrow<ReturnType<typeof $createTextNode>>().toggleFormat("bold");
      const other = $createPageLink(pageLinkUrl("11111111-2222-3333-4444-555555555555"), "Other");
      $getRoot().append($createParagraphNode().append(bold, $createTextNode(" and "), other));
    });
    let changed = 0;
    edit(() => {
      changed = $syncPageLinkTitles(new Map([[ID, "  New title "]]));
    }, editor);
    expect(changed).toBe(1);
    const links = read(editor, () =>
      [...$dfs($getRoot())]
        .map(({ node }) => node)
        .filter($isLinkNode)
        .map((link: LinkNode) => {
          const text = link.getFirstChild();
          return [link.getTextContent(), $isTextNode(text) && text.hasFormat("bold")];
        }),
    );
    expect(links).toEqual([
      ["New title", true],
      ["Other", false],
    ]);
    edit(() => $syncPageLinkTitles(new Map([[ID, "   "]])), editor);
    expect(read(editor, () => $getRoot().getTextContent())).toBe("Untitled and Other");
  });

  it("adds an unchecked to-do after a to-do's nested items", () => {
    const editor = edit(() => {
      const nested = $createListNode("check").append(
        $createListItemNode(true).append($createTextNode("child")),
      );
      const item = $createListItemNode(true).append($createTextNode("parent"));
      $getRoot().append(
        $createListNode("check").append(item, $createListItemNode().append(nested)),
      );
    });
    edit(() => {
      const list = $getRoot().getFirstChildOrThrow<ReturnType<typeof $createListNode>>();
      $insertPageLinkBlock(list.getFirstChildOrThrow(), "after", pageLinkUrl(ID), "Page");
    }, editor);
    const items = read(editor, () =>
      $getRoot()
        .getFirstChildOrThrow<ReturnType<typeof $createListNode>>()
        .getChildren()
        .map((item) => [
          item.getTextContent(),
          (item as ReturnType<typeof $createListItemNode>).getChecked(),
        ]),
    );
    expect(items[2]).toEqual(["Page", false]);
  });
});

describe("reminders", () => {
  const good = { id: "abcdefgh", at: "2026-03-01T10:00:00.000Z", by: "u1" };

  it.each([
    [
      "a +01:00 offset is saved as the same instant in UTC",
      { ...good, at: "2026-03-01T11:00:00+01:00" },
      { ...good },
    ],
    ["an id of 7 characters reads as none", { ...good, id: "abcdefg" }, null],
    ["an empty by reads as none", { ...good, by: "" }, null],
    ["a time after 9999 reads as none", { ...good, at: "+010000-01-01T00:00:00.000Z" }, null],
    ["loose text the Date parser would accept reads as none", { ...good, at: "1" }, null],
    ["a day that does not exist reads as none", { ...good, at: "2026-02-30T10:00:00Z" }, null],
    ["an array reads as none", [good], null],
  ])("%s", (_name, value, expected) => {
    expect(parseReminder(value)).toEqual(expected);
  });

  it("keeps a reminder on a token through its saved form", () => {
    const editor = edit(() => {
      $getRoot().append($createParagraphNode().append($createReminderNode(good, "⏰ soon")));
    });
    const saved = editor.getEditorState().toJSON().root.children;
    const reloaded = loadJSON(saved as unknown[]);
    expect(read(reloaded, () => $getReminder($getRoot().getFirstDescendant()))).toEqual(good);
    expect(JSON.stringify(saved)).toContain('"$":{"pgwReminder"');
  });

  it.each([
    [
      "16:59 offers later and this evening",
      new Date(2026, 0, 7, 16, 59),
      ["later", "evening", "tomorrow", "monday"],
    ],
    [
      "20:30 offers later (23:00 is the same day)",
      new Date(2026, 0, 7, 20, 30),
      ["later", "tomorrow", "monday"],
    ],
    ["21:00 offers no later today", new Date(2026, 0, 7, 21, 0), ["tomorrow", "monday"]],
  ])("reminder choices at %s", (_name, now, ids) => {
    expect(reminderChoices(now).map((choice) => choice.id)).toEqual(ids);
  });

  it.each([
    ["a Sunday", new Date(2026, 0, 4, 10), 5],
    ["a Monday", new Date(2026, 0, 5, 10), 12],
  ])("next Monday on %s", (_name, now, day) => {
    const monday = reminderChoices(now).find((choice) => choice.id === "monday")?.at;
    expect([monday?.getDate(), monday?.getHours()]).toEqual([day, 9]);
  });

  it("calls a time one minute ago past even on the same day, and formats without commas", () => {
    const now = new Date("2026-05-05T12:00:00Z");
    const options = { now, timeZone: "UTC", locale: "en-US" };
    expect(reminderStatus("2026-05-05T11:59:00Z", options)).toBe("past");
    expect(reminderStatus("2026-05-05T18:00:00Z", options)).toBe("today");
    expect(reminderStatus("2026-05-06T00:00:00Z", options)).toBe("later");
    expect(formatReminderTime("2026-05-06T09:05:00Z", options)).toBe("Wed May 6, 09:05 AM");
    expect(formatReminderTime("2027-05-06T09:05:00Z", options)).toBe("Thu May 6 2027, 09:05 AM");
  });

  it("shows a chip label only where this viewer's wording differs from the stored text", () => {
    const options = { now: new Date("2026-05-05T12:00:00Z"), timeZone: "UTC", locale: "en-US" };
    const stored = "\u23F0 Wed May 6, 09:05 AM";
    expect(reminderChipView(stored, "2026-05-06T09:05:00Z", options)).toEqual({
      label: null,
      status: "later",
    });
    expect(
      reminderChipView(stored, "2026-05-06T09:05:00Z", { ...options, timeZone: "Asia/Tokyo" }),
    ).toEqual({
      label: "\u23F0 Wed May 6, 06:05 PM",
      status: "later",
    });
  });

  it("snoozes an hour on the minute and reads only real local input values", () => {
    const hour = snoozeChoices(new Date(2026, 0, 7, 10, 15, 42, 500))[0]?.at;
    expect([
      hour?.getHours(),
      hour?.getMinutes(),
      hour?.getSeconds(),
      hour?.getMilliseconds(),
    ]).toEqual([11, 15, 0, 0]);
    expect(fromLocalInputValue("2026-01-07T10:15")?.getDate()).toBe(7);
    expect(fromLocalInputValue("2026-02-30T10:15")).toBeNull();
    expect(fromLocalInputValue("soon")).toBeNull();
  });
});
