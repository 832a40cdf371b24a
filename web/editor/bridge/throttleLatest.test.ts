// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { throttleLatest } from "./throttleLatest";

describe("throttleLatest", () => {
  let sent: string[];
  let send: ReturnType<typeof throttleLatest<string>>;

  beforeEach(() => {
    vi.useFakeTimers();
    sent = [];
    send = throttleLatest(
      (value: string) => sent.push(value),
      50,
      { setTimeout, clearTimeout },
      Date.now,
    );
  });
  afterEach(() => vi.useRealTimers());

  it("sends the first value on the next turn and only the latest of a burst after that", () => {
    send("a");
    expect(sent).toEqual([]);
    vi.advanceTimersByTime(0);
    expect(sent).toEqual(["a"]);
    send("b");
    send("c");
    vi.advanceTimersByTime(49);
    expect(sent).toEqual(["a"]);
    vi.advanceTimersByTime(1);
    expect(sent).toEqual(["a", "c"]);
  });

  it("counts the interval from the last send, so a value after a pause goes at once", () => {
    send("a");
    vi.advanceTimersByTime(0);
    vi.advanceTimersByTime(30);
    send("b");
    vi.advanceTimersByTime(19);
    expect(sent).toEqual(["a"]);
    vi.advanceTimersByTime(1);
    expect(sent).toEqual(["a", "b"]);
    vi.advanceTimersByTime(200);
    send("c");
    vi.advanceTimersByTime(0);
    expect(sent).toEqual(["a", "b", "c"]);
  });

  it("flush sends a waiting value now, once, and does nothing when none waits", () => {
    send("a");
    send("b");
    send.flush();
    expect(sent).toEqual(["b"]);
    vi.advanceTimersByTime(100);
    send.flush();
    expect(sent).toEqual(["b"]);
  });
});
