// @vitest-environment node
import { describe, expect, it } from "vitest";
import { singleFlight } from "./singleFlight";
import { pushRecent, readRecents, RECENTS_KEY } from "./recents";
import { longTime, relativeTime } from "./timeLabels";
import { createTouchPage } from "./touchPage";
import { workspaceWith } from "./testWorkspace";
import { readPages } from "./pages";

describe("time labels (local time of the test run)", () => {
  const at = (y: number, mo: number, d: number, h: number, mi = 0) =>
    new Date(y, mo - 1, d, h, mi).toISOString();
  const now = new Date(2026, 11, 15, 15, 5);

  it.each([
    [at(2026, 12, 15, 15, 5), "just now"],
    [at(2026, 12, 15, 15, 20), "just now"],
    [at(2026, 12, 15, 14, 20), "45m ago"],
    [at(2026, 12, 15, 13, 35), "1h ago"],
    [at(2026, 12, 14, 9), "yesterday"],
    [at(2026, 12, 1, 9), "Dec 1"],
    [at(2025, 3, 3, 9), "Mar 3, 2025"],
    ["not a time", ""],
  ])("relativeTime(%s) is %j", (time, label) => {
    expect(relativeTime(time, now)).toBe(label);
  });

  it("calls yesterday 23:00 seen at 00:30 yesterday", () => {
    expect(relativeTime(at(2026, 12, 14, 23), new Date(2026, 11, 15, 0, 30))).toBe("yesterday");
  });

  it.each([
    [at(2026, 12, 15, 15, 5), "Today at 3:05 PM"],
    [at(2026, 12, 14, 0, 7), "Yesterday at 12:07 AM"],
    [at(2026, 12, 1, 12, 0), "Dec 1, 12:00 PM"],
    [at(2024, 2, 29, 9, 30), "Feb 29, 2024, 9:30 AM"],
    ["", ""],
  ])("longTime(%s) is %j", (time, label) => {
    expect(longTime(time, now)).toBe(label);
  });
});

describe("touchPage", () => {
  it("writes editedAt once for ten touches within a minute, and again after it", () => {
    const ws = workspaceWith({ p: { parentId: null, sortKey: "a0", title: "", createdAt: "t" } });
    let clock = Date.UTC(2026, 0, 1);
    let writes = 0;
    ws.on("update", () => writes++);
    const touch = createTouchPage(ws, () => clock);
    for (let i = 0; i < 10; i++) {
      touch("p");
      clock += 5000;
    }
    expect(writes).toBe(1);
    clock += 15_000;
    touch("p");
    expect(writes).toBe(2);
    expect(readPages(ws)[0]?.editedAt).toBe(new Date(clock).toISOString());
  });
});

describe("recent pages", () => {
  it("keeps twenty, drops the oldest, and leaves the list alone when the page is already first", () => {
    let list: readonly string[] = [];
    for (let i = 1; i <= 21; i++) list = pushRecent(list, `p${i}`);
    expect(list).toHaveLength(20);
    expect(list[0]).toBe("p21");
    expect(list).not.toContain("p1");
    expect(pushRecent(list, "p21")).toBe(list);
    expect(pushRecent(list, "p5").slice(0, 2)).toEqual(["p5", "p21"]);
  });

  it("reads unreadable lists as empty", async () => {
    const read = (value: unknown) => readRecents({ getMeta: async () => value as never });
    expect(await read("not json")).toEqual([]);
    expect(await read('{"a":1}')).toEqual([]);
    expect(await read('["a",2,"b"]')).toEqual(["a", "b"]);
    expect(RECENTS_KEY).toBe("recent-pages");
  });
});

describe("singleFlight", () => {
  it("shares a running call per key and starts afresh once it ended", async () => {
    let runs = 0;
    const slow = singleFlight(
      async (key: string) => `${key}${++runs}`,
      (key) => key,
    );
    expect(await Promise.all([slow("a"), slow("a"), slow("b")])).toEqual(["a1", "a1", "b2"]);
    expect(await slow("a")).toBe("a3");
  });
});
