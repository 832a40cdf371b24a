// @vitest-environment node
import { describe, expect, it } from "vitest";
import { reminderShortcutLabel } from "./remindersSwitch";

describe("reminderShortcutLabel", () => {
  it.each([
    ["mac", "⌘⌥R"],
    ["other", "Ctrl+Alt+R"],
  ] as const)("shows the reminder keys on %s as its key caps", (platform, label) => {
    expect(reminderShortcutLabel(platform)).toBe(label);
  });
});
