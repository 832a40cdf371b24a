import { describe, expect, it } from "vitest";
import {
  CURRENT_ID,
  historyReducer,
  initialHistory,
  previousId,
  type HistoryState,
} from "./historyState";
import type { VersionList, VersionSummary } from "./versionRecords";

function version(id: string): VersionSummary {
  return {
    id,
    createdAt: "2026-03-04T10:00:00.000Z",
    reason: null,
    authors: [],
    changes: null,
    titleChanged: false,
    preview: "",
    wordCount: 0,
  };
}

const CURRENT = {
  updatedAt: "2026-03-04T10:00:00.000Z",
  wordCount: 1,
  authors: [],
  saved: false,
  changes: undefined,
  titleChanged: false,
};

function run(
  events: Parameters<typeof historyReducer>[1][],
  from = initialHistory(0),
): HistoryState {
  return events.reduce(historyReducer, from);
}

describe("history dialog state", () => {
  it("shows only the answer of the newest of two quick loads", () => {
    const older: VersionList = { versions: [version("old")], current: null };
    const newer: VersionList = { versions: [version("new")], current: null };
    const state = run([
      { type: "loadStarted", seq: 1 },
      { type: "loadStarted", seq: 2 },
      { type: "loaded", seq: 2, list: newer, now: 5 },
      { type: "loaded", seq: 1, list: older, now: 6 },
      { type: "loadFailed", seq: 1 },
    ]);
    expect(state.list).toMatchObject({ status: "ready", versions: [{ id: "new" }] });
    expect(state.now).toBe(5);
  });

  it.each([
    [
      "keeps a selection that still exists",
      "b",
      { versions: [version("a"), version("b")], current: CURRENT },
      "b",
    ],
    [
      "selects the present state when one exists",
      "gone",
      { versions: [version("a")], current: CURRENT },
      CURRENT_ID,
    ],
    [
      "else the newest version",
      null,
      { versions: [version("a"), version("b")], current: null },
      "a",
    ],
    ["else nothing", null, { versions: [], current: null }, null],
    [
      "drops the present state when the page has none",
      CURRENT_ID,
      { versions: [version("a")], current: null },
      "a",
    ],
  ] as const)("a load %s", (_, selected, list, expected) => {
    const start = { ...initialHistory(0), selected, loadSeq: 1 };
    const loaded = {
      type: "loaded",
      seq: 1,
      list: list as unknown as VersionList,
      now: 0,
    } as const;
    expect(run([loaded], start).selected).toBe(expected);
  });

  it("forgets the present state's detail on each load, and moves the selection within the ends", () => {
    const list: VersionList = { versions: [version("a"), version("b")], current: CURRENT };
    const detail = {
      id: CURRENT_ID,
      title: "",
      state: "{}",
      createdAt: "",
      wordCount: 0,
      authors: [],
    };
    let state = run([
      { type: "loadStarted", seq: 1 },
      { type: "detailLoaded", id: CURRENT_ID, detail },
      { type: "loaded", seq: 1, list, now: 0 },
    ]);
    expect(state.details[CURRENT_ID]).toBeUndefined();
    expect(previousId(state.list, CURRENT_ID)).toBe("a");
    expect(previousId(state.list, "b")).toBeNull();
    state = run([{ type: "move", by: -1 }], state);
    expect(state.selected).toBe(CURRENT_ID);
    state = run(
      [
        { type: "move", by: 1 },
        { type: "move", by: 1 },
        { type: "move", by: 1 },
      ],
      state,
    );
    expect(state.selected).toBe("b");
  });
});
