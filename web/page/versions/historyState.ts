import type { VersionDetail, VersionList } from "./versionRecords";

/** The id under which the page as it is now is listed and fetched. */
export const CURRENT_ID = "current";

/** A version's detail in the cache. */
export type DetailEntry =
  { status: "loading" } | { status: "ready"; detail: VersionDetail } | { status: "error" };

/** Everything the history dialog shows for one page. */
export interface HistoryState {
  list: { status: "loading" } | ({ status: "ready" } & VersionList) | { status: "error" };
  /** Number of the newest list load; older answers are dropped. */
  loadSeq: number;
  selected: string | null;
  details: Readonly<Record<string, DetailEntry>>;
  /** The narrow layout's detail screen. */
  detailOpen: boolean;
  restoring: boolean;
  showChanges: boolean;
  now: number;
}

export type HistoryEvent =
  | { type: "loadStarted"; seq: number }
  | { type: "loaded"; seq: number; list: VersionList; now: number }
  | { type: "loadFailed"; seq: number }
  | { type: "select"; id: string; openDetail?: boolean }
  | { type: "move"; by: 1 | -1 }
  | { type: "closeDetail" }
  | { type: "detailLoading"; id: string }
  | { type: "detailLoaded"; id: string; detail: VersionDetail }
  | { type: "detailFailed"; id: string }
  | { type: "showChanges"; on: boolean }
  | { type: "restoring"; on: boolean }
  | { type: "tick"; now: number };

export function initialHistory(now: number): HistoryState {
  return {
    list: { status: "loading" },
    loadSeq: 0,
    selected: null,
    details: {},
    detailOpen: false,
    restoring: false,
    showChanges: true,
    now,
  };
}

/** "current" (when the page has a present state) followed by the versions, newest first. */
export function orderedIds(list: HistoryState["list"]): string[] {
  if (list.status !== "ready") return [];
  return [...(list.current ? [CURRENT_ID] : []), ...list.versions.map((v) => v.id)];
}

/** The id listed after the given one: the version before it, or null for the oldest. */
export function previousId(list: HistoryState["list"], id: string | null): string | null {
  if (id === null) return null;
  const ids = orderedIds(list);
  const index = ids.indexOf(id);
  return index >= 0 ? (ids[index + 1] ?? null) : null;
}

function keepSelection(selected: string | null, list: VersionList): string | null {
  const exists =
    selected === CURRENT_ID ? list.current !== null : list.versions.some((v) => v.id === selected);
  if (selected !== null && exists) return selected;
  if (list.current) return CURRENT_ID;
  return list.versions[0]?.id ?? null;
}

/** The dialog's next state. */
export function historyReducer(state: HistoryState, event: HistoryEvent): HistoryState {
  switch (event.type) {
    case "loadStarted":
      return { ...state, loadSeq: event.seq, list: { status: "loading" } };
    case "loaded": {
      if (event.seq !== state.loadSeq) return state;
      // The present state moves on; its detail is fetched again when shown.
      const { [CURRENT_ID]: _stale, ...details } = state.details;
      return {
        ...state,
        list: { status: "ready", ...event.list },
        now: event.now,
        details,
        selected: keepSelection(state.selected, event.list),
      };
    }
    case "loadFailed":
      return event.seq === state.loadSeq ? { ...state, list: { status: "error" } } : state;
    case "select":
      return { ...state, selected: event.id, detailOpen: event.openDetail ?? state.detailOpen };
    case "move": {
      const ids = orderedIds(state.list);
      const index = state.selected === null ? -1 : ids.indexOf(state.selected);
      const next = ids[Math.min(ids.length - 1, Math.max(0, index + event.by))];
      return next === undefined ? state : { ...state, selected: next };
    }
    case "closeDetail":
      return { ...state, detailOpen: false };
    case "detailLoading":
      return { ...state, details: { ...state.details, [event.id]: { status: "loading" } } };
    case "detailLoaded":
      return {
        ...state,
        details: { ...state.details, [event.id]: { status: "ready", detail: event.detail } },
      };
    case "detailFailed":
      return { ...state, details: { ...state.details, [event.id]: { status: "error" } } };
    case "showChanges":
      return { ...state, showChanges: event.on };
    case "restoring":
      return { ...state, restoring: event.on };
    case "tick":
      return { ...state, now: event.now };
  }
}
