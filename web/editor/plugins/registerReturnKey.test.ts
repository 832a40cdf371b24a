import {
  COMMAND_PRIORITY_CRITICAL,
  createEditor,
  INSERT_LINE_BREAK_COMMAND,
  INSERT_PARAGRAPH_COMMAND,
} from "lexical";
import { afterEach, describe, expect, it } from "vitest";
import { registerReturnKey } from "./registerReturnKey";

describe("registerReturnKey", () => {
  let cleanup = () => {};
  afterEach(() => cleanup());

  function setUp() {
    const editor = createEditor({
      onError: (error) => {
        throw error;
      },
    });
    const paragraphs: string[] = [];
    const stop = registerReturnKey(editor);
    const spy = editor.registerCommand(
      INSERT_PARAGRAPH_COMMAND,
      () => {
        paragraphs.push("paragraph");
        return true;
      },
      COMMAND_PRIORITY_CRITICAL,
    );
    cleanup = () => {
      spy();
      stop();
    };
    const press = (kind: "keydown" | "keyup", key: string, shiftKey = false) => {
      const event = new KeyboardEvent(kind, { key, shiftKey, bubbles: true });
      document.body.dispatchEvent(event);
      return event;
    };
    return { editor, paragraphs, press };
  }

  it("takes the keyboard's shift state off Return and turns its line break into a paragraph", () => {
    const { editor, paragraphs, press } = setUp();
    expect(press("keydown", "Enter", true).shiftKey).toBe(false);
    expect(editor.dispatchCommand(INSERT_LINE_BREAK_COMMAND, false)).toBe(true);
    expect(paragraphs).toEqual(["paragraph"]);
  });

  it("leaves Shift+Return with the Shift key held a line break", () => {
    const { editor, paragraphs, press } = setUp();
    press("keydown", "Shift", true);
    expect(press("keydown", "Enter", true).shiftKey).toBe(true);
    expect(editor.dispatchCommand(INSERT_LINE_BREAK_COMMAND, false)).toBe(false);
    expect(paragraphs).toEqual([]);
  });
});
