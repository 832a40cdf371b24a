// @vitest-environment node
import { describe, expect, it, vi } from "vitest";
import { newGoesToInbox, runNewNote, type NewNoteOperations } from "./newNote";

function effects(shown = true) {
  const log: string[] = [];
  return {
    log,
    effects: {
      wait: vi.fn(async () => {}),
      replace: (to: string) => void log.push(`replace ${to}`),
      toast: (message: string) => void log.push(`toast ${message}`),
      stillShown: () => shown,
    },
  };
}

const operations: NewNoteOperations = {
  pasteToInbox: async () => "/inbox?doc=i&item=p",
  newInboxNote: async () => ({ docId: "inbox-1", itemId: "item-1" }),
  quickNote: async () => "page-1",
};

describe("the new-note route", () => {
  it.each([
    ["", "replace /p/page-1"],
    ["to=page", "replace /p/page-1"],
    ["to=inbox", "replace /inbox?doc=inbox-1&item=item-1&focus=1"],
    ["to=inbox&paste=1", "replace /inbox?doc=i&item=p"],
  ])("?%s", async (search, expected) => {
    const run = effects();
    await runNewNote(new URLSearchParams(search), operations, run.effects);
    expect(run.log).toEqual([expected]);
  });

  it("waits for a share to hand over, then goes home", async () => {
    const run = effects();
    await runNewNote(new URLSearchParams("shared=1"), operations, run.effects);
    expect(run.effects.wait).toHaveBeenCalledWith(8000);
    expect(run.log).toEqual(["replace /"]);
  });

  it("reports a note the inbox cannot take yet as a failure", async () => {
    const run = effects();
    await runNewNote(
      new URLSearchParams("to=inbox"),
      { quickNote: operations.quickNote },
      run.effects,
    );
    expect(run.log).toEqual(["toast Could not create a note. Try again.", "replace /"]);
  });

  it("reports a failure and goes home, unless the screen was left", async () => {
    const failing = { ...operations, quickNote: () => Promise.reject(new Error("quota")) };
    const run = effects();
    await runNewNote(new URLSearchParams(), failing, run.effects);
    expect(run.log).toEqual(["toast Could not create a note. Try again.", "replace /"]);
    const left = effects(false);
    await runNewNote(new URLSearchParams(), failing, left.effects);
    expect(left.log).toEqual([]);
  });

  it("sends notes to the inbox by default only on phones", () => {
    expect(newGoesToInbox(null, "web")).toBe(false);
    expect(newGoesToInbox(null, "ios")).toBe(true);
    expect(newGoesToInbox("page", "android")).toBe(false);
  });
});
