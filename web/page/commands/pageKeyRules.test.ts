import { describe, expect, it } from "vitest";
import { pageKeyAction } from "./pageKeyRules";

const key = (
  key: string,
  mods: { meta?: boolean; ctrl?: boolean; shift?: boolean; alt?: boolean } = {},
) => ({
  key,
  code: `Key${key.toUpperCase()}`,
  metaKey: mods.meta ?? false,
  ctrlKey: mods.ctrl ?? false,
  shiftKey: mods.shift ?? false,
  altKey: mods.alt ?? false,
});

describe("pageKeyAction", () => {
  it.each([
    ["Cmd+L on a Mac", key("l", { meta: true }), "mac", false, "copyLink"],
    ["Ctrl+L elsewhere", key("l", { ctrl: true }), "other", false, "copyLink"],
    ["Ctrl+L on a Mac is not Cmd+L", key("l", { ctrl: true }), "mac", false, null],
    ["Mod+Shift+P", key("P", { ctrl: true, shift: true }), "other", false, "move"],
    ["Mod+D outside the editor", key("d", { ctrl: true }), "other", false, "duplicate"],
    ["Mod+D in the editor stays the block's", key("d", { ctrl: true }), "other", true, null],
    ["Mod+L in the editor", key("l", { ctrl: true }), "other", true, "copyLink"],
    ["Alt held", key("l", { ctrl: true, alt: true }), "other", false, null],
    ["no modifier", key("l"), "other", false, null],
  ] as const)("%s", (_name, event, platform, inEditor, expected) => {
    expect(pageKeyAction(event, { platform, inEditor })).toBe(expected);
  });

  // A shared page's reader may copy its link, but neither move it nor copy the page.
  it.each([
    ["Mod+L", key("l", { ctrl: true }), "copyLink"],
    ["Mod+Shift+P", key("P", { ctrl: true, shift: true }), null],
    ["Mod+D", key("d", { ctrl: true }), null],
  ] as const)("on a page offering only its link, %s gives %s", (_name, event, expected) => {
    const offered = new Set(["copyLink"] as const);
    expect(pageKeyAction(event, { platform: "other", inEditor: false, offered })).toBe(expected);
  });
});
