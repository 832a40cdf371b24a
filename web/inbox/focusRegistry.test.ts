// @vitest-environment node
import { describe, expect, it } from "vitest";
import { createFocusRegistry, FOCUS_REQUEST_MS } from "./focusRegistry";
import {
  consumeCaptureFocus,
  consumeContentFocus,
  requestCaptureFocus,
  requestContentFocus,
} from "./focusRequests";

describe("focus requests", () => {
  it.each([
    [0, true],
    [FOCUS_REQUEST_MS, true],
    [FOCUS_REQUEST_MS + 1, false],
  ])("a request %i ms old counts: %s", (age, counts) => {
    const registry = createFocusRegistry(() => 1000);
    registry.request("p", 1000);
    expect(registry.consume("p", 1000 + age)).toBe(counts);
  });

  it("stays until cleared, and an expired one is dropped for good", () => {
    const registry = createFocusRegistry();
    registry.request("p", 0);
    expect(registry.consume("p", 10)).toBe(true);
    expect(registry.consume("p", 20)).toBe(true);
    registry.clear("p");
    expect(registry.consume("p", 30)).toBe(false);
    registry.request("q", 0);
    expect(registry.consume("q", FOCUS_REQUEST_MS + 1)).toBe(false);
    expect(registry.consume("q", 1)).toBe(false);
  });

  it("offers a request to listeners in turn until one takes it", () => {
    const registry = createFocusRegistry();
    const heard: string[] = [];
    registry.listen((id) => (heard.push(`a:${id}`), false));
    const stop = registry.listen((id) => (heard.push(`b:${id}`), true));
    registry.listen((id) => (heard.push(`c:${id}`), true));
    registry.request("p", 0);
    stop();
    registry.request("q", 0);
    expect(heard).toEqual(["a:p", "b:p", "a:q", "c:q"]);
  });

  it("a content request drops the page's title request", () => {
    requestCaptureFocus("page-1", 0);
    requestContentFocus("page-1", 0);
    expect(consumeCaptureFocus("page-1", 1)).toBe(false);
    expect(consumeContentFocus("page-1", 1)).toBe(true);
  });
});
