import { act, cleanup, renderHook } from "@testing-library/react";
import { afterEach, expect, it } from "vitest";
import { installMockBridge, type MockBridgeControl } from "../platform/desktop/mockBridge";
import { setThemePreference } from "../ui/theme/themePreference";
import { useWindowTheme } from "./windowTheme";

let bridge: MockBridgeControl | null = null;
afterEach(() => {
  cleanup();
  bridge?.uninstall();
  setThemePreference("system");
});

it("gives the host's menus the chosen look, and the system's back when the app follows it", () => {
  bridge = installMockBridge({ answers: { "plugin:window|set_theme": null } });
  setThemePreference("dark");
  renderHook(() => useWindowTheme());
  act(() => setThemePreference("light"));
  act(() => setThemePreference("system"));
  expect(bridge.calls.map((call) => [call.name, call.args])).toEqual([
    ["plugin:window|set_theme", { value: "dark" }],
    ["plugin:window|set_theme", { value: "light" }],
    ["plugin:window|set_theme", { value: null }],
  ]);
});
