// @vitest-environment node
import { describe, expect, it } from "vitest";
import { editorBottomInset } from "./useEditorBottomInset";

describe("editorBottomInset", () => {
  it.each([
    ["bar hidden", false, { visible: true, top: 500 }, 20, 0],
    ["bar shown, no keyboard", true, { visible: false, top: Infinity }, 0, 45],
    ["bar over the keyboard, with content above it", true, { visible: true, top: 499.6 }, 20, 365],
    ["keyboard top below the window", true, { visible: true, top: 900 }, 0, 45],
  ])("%s", (_name, shown, frame, extra, expected) => {
    expect(editorBottomInset(shown, frame, 800, extra)).toBe(expected);
  });
});
