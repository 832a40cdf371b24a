import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { RemovalCanceller } from "./mediaRemovals";
import { posterFileName, posterSeekTime, posterSize } from "./videoPoster";
import { formatClock, recorderMime, voiceFileName } from "./voiceFormat";

describe("removed blocks' uploads", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("cancels after 10 s only ids that no open editor holds and that still upload", () => {
    const cancelled: string[][] = [];
    const canceller = new RemovalCanceller(
      (ids) => cancelled.push(ids),
      (id) => id !== "finished",
    );
    const first = new Set(["cut", "undone", "gone", "finished"]);
    const second = new Set<string>();
    canceller.watch(() => first);
    const stopSecond = canceller.watch(() => second);
    first.clear();
    canceller.removed(["cut", "undone", "gone", "finished"]);
    vi.advanceTimersByTime(5000);
    // Pasted into another page's editor, and undone in the first, within the window.
    second.add("cut");
    first.add("undone");
    vi.advanceTimersByTime(4999);
    expect(cancelled).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(cancelled).toEqual([["gone"]]);
    // An editor that unmounts hands its ids back: the batch still runs without it.
    stopSecond();
    canceller.removed(["cut"]);
    vi.advanceTimersByTime(10_000);
    expect(cancelled).toEqual([["gone"], ["cut"]]);
  });
});

describe("voice memo formats", () => {
  it.each([
    [["audio/webm;codecs=opus", "audio/webm"], "audio/webm;codecs=opus"],
    [["audio/mp4"], "audio/mp4"],
    [["audio/ogg;codecs=opus"], "audio/ogg;codecs=opus"],
    [[], ""],
  ])("recorderMime with %o", (supported, mime) => {
    expect(recorderMime((type) => supported.includes(type))).toBe(mime);
  });

  it.each([
    ["audio/mp4", "Voice memo 2026-03-07 09.05.m4a"],
    ["audio/ogg;codecs=opus", "Voice memo 2026-03-07 09.05.ogg"],
    ["audio/webm;codecs=opus", "Voice memo 2026-03-07 09.05.webm"],
    ["", "Voice memo 2026-03-07 09.05.webm"],
  ])("voiceFileName(%s)", (mime, name) => {
    expect(voiceFileName(mime, new Date(2026, 2, 7, 9, 5, 59))).toBe(name);
  });

  it.each([
    [0, "0:00"],
    [65_000, "1:05"],
    [599_999, "9:59"],
    [1_800_000, "30:00"],
  ])("formatClock(%i)", (ms, text) => {
    expect(formatClock(ms)).toBe(text);
  });
});

describe("video posters", () => {
  it.each([
    [10, 0.5],
    [0.6, 0.3],
    [Number.NaN, 0.1],
    [Number.POSITIVE_INFINITY, 0.1],
  ])("a %f s video gives its frame at %f s", (duration, at) => {
    expect(posterSeekTime(duration)).toBe(at);
  });

  it("draws at most 1280 pixels wide, keeping the shape", () => {
    expect(posterSize(3840, 2160)).toEqual({ width: 1280, height: 720 });
    expect(posterSize(640, 360)).toEqual({ width: 640, height: 360 });
  });

  it.each([
    ["Trip.mov", "Trip-poster.jpg"],
    ["a.b.mp4", "a.b-poster.jpg"],
    [".mp4", ".mp4-poster.jpg"],
    ["clip", "clip-poster.jpg"],
  ])("names the poster of %s %s", (name, poster) => {
    expect(posterFileName(name)).toBe(poster);
  });
});
