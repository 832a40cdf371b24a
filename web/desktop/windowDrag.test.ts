import { afterEach, describe, expect, it } from "vitest";
import { installMockBridge, type MockBridgeControl } from "./mockBridge";
import { startWindowDragOnPress } from "./windowDrag";

let bridge: MockBridgeControl | null = null;
afterEach(() => {
  bridge?.uninstall();
  document.body.innerHTML = "";
});

function strip(): { region: HTMLElement; filler: HTMLElement; tab: HTMLElement } {
  document.body.innerHTML =
    '<div id="region"><div data-window-drag id="filler"><button id="tab">Tab</button></div></div>';
  const get = (id: string) => document.getElementById(id)!;
  return { region: get("region"), filler: get("filler"), tab: get("tab") };
}

describe("startWindowDragOnPress", () => {
  it.each([
    ["the region itself", "region", 0, true, true],
    ["a marked empty area inside it", "filler", 0, true, true],
    ["a control inside the region", "tab", 0, true, false],
    ["a secondary press", "region", 2, true, false],
    ["a press in a browser", "region", 0, false, false],
  ] as const)("on %s: %s", async (_name, on, button, desktop, starts) => {
    bridge = installMockBridge({ answers: { "plugin:window|start_dragging": null } });
    const parts = strip();
    const target = parts[on];
    const started = startWindowDragOnPress(
      { button, target, currentTarget: parts.region },
      desktop,
    );
    await Promise.resolve();
    expect(started).toBe(starts);
    expect(bridge.calls.map((call) => call.name)).toEqual(
      starts ? ["plugin:window|start_dragging"] : [],
    );
  });
});
