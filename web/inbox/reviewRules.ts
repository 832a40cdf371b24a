import { itemKey, type InboxItem } from "./inboxItems";

/** How long a pinned item may take to arrive before the queue takes over. */
export const PIN_WAIT_MS = 3000;
/** Progress dots are drawn up to this many cards. */
export const MAX_DOTS = 10;

/** The item a link or search asked for. */
export interface PinnedItem {
  docId: string;
  id: string;
}

/** The card to show: the pinned item, nothing while it is awaited, else the queue's first. */
export function pickCard(
  items: readonly InboxItem[],
  queue: readonly InboxItem[],
  pinned: PinnedItem | null,
  timedOut: boolean,
): { card: InboxItem | null; pinned: PinnedItem | null; waiting: boolean } {
  if (pinned) {
    const found = items.find((item) => item.docId === pinned.docId && item.id === pinned.id);
    if (found) return { card: found, pinned, waiting: false };
    if (!timedOut) return { card: null, pinned, waiting: true };
  }
  return { card: queue[0] ?? null, pinned: null, waiting: false };
}

/** "3 of 5" and the dots, or null when there is nothing to count. */
export function reviewProgress(
  queue: readonly InboxItem[],
  card: InboxItem | null,
  reviewed: number,
): { label: string; dots: { filled: boolean }[] } | null {
  const inQueue = card !== null && queue.some((item) => itemKey(item) === itemKey(card));
  const total = queue.length + (card !== null && !inQueue ? 1 : 0);
  if (total <= 0) return null;
  const all = reviewed + total;
  const dots =
    all <= MAX_DOTS ? Array.from({ length: all }, (_, i) => ({ filled: i <= reviewed })) : [];
  return { label: `${reviewed + 1} of ${all}`, dots };
}

/** What a card can be doing. */
export type CardAction = "done" | "snooze" | "addToPage";
export type CardActionState =
  { kind: "idle" } | { kind: "acting"; action: CardAction } | { kind: "picking" };
export type CardActionEvent =
  | { type: "start"; action: CardAction }
  | { type: "pick" }
  | { type: "picked" }
  | { type: "cancelled" }
  | { type: "finish" };

export const CARD_IDLE: CardActionState = { kind: "idle" };

/** One action at a time: each event is taken only in the state it belongs to. */
export function cardActionReducer(state: CardActionState, event: CardActionEvent): CardActionState {
  switch (event.type) {
    case "start":
      return state.kind === "idle" ? { kind: "acting", action: event.action } : state;
    case "pick":
      return state.kind === "idle" ? { kind: "picking" } : state;
    case "picked":
      return state.kind === "picking" ? { kind: "acting", action: "addToPage" } : state;
    case "cancelled":
      return state.kind === "picking" ? CARD_IDLE : state;
    case "finish":
      return state.kind === "acting" ? CARD_IDLE : state;
  }
}

export const cardBusy = (state: CardActionState) => state.kind === "acting";
export const cardIdle = (state: CardActionState) => state.kind === "idle";

/** The snooze choices. */
export type SnoozeId = "tonight" | "tomorrow" | "nextWeek";

function at(now: Date, daysAhead: number, hour: number): Date {
  const date = new Date(
    now.getFullYear(),
    now.getMonth(),
    now.getDate() + daysAhead,
    hour,
    0,
    0,
    0,
  );
  return date;
}

/** When a snooze choice ends, in local time; null for tonight once it is too late. */
export function snoozeUntil(id: SnoozeId, now: Date): Date | null {
  const hour = now.getHours();
  if (id === "tonight") return hour < 18 ? at(now, 0, 19) : hour < 20 ? at(now, 0, 21) : null;
  if (id === "tomorrow") return at(now, 1, 9);
  const ahead = (8 - now.getDay()) % 7 || 7;
  return at(now, ahead, 9);
}

const SNOOZE_LABELS: Record<SnoozeId, string> = {
  tonight: "Tonight",
  tomorrow: "Tomorrow",
  nextWeek: "Next week",
};

/** The snooze menu's rows: label, time and the time as a hint. */
export function snoozeOptions(
  now: Date,
): { id: SnoozeId; label: string; until: string; hint: string }[] {
  return (["tonight", "tomorrow", "nextWeek"] as const).flatMap((id) => {
    const until = snoozeUntil(id, now);
    return until
      ? [{ id, label: SNOOZE_LABELS[id], until: until.toISOString(), hint: whenLabel(until, now) }]
      : [];
  });
}

const DAYS = ["Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"];
const MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"];
const two = (n: number) => String(n).padStart(2, "0");

/** "Today, 19:00", "Tomorrow, 09:00", or "Mon, Jan 6, 09:00". */
export function whenLabel(time: Date, now: Date): string {
  const clock = `${two(time.getHours())}:${two(time.getMinutes())}`;
  const dayOf = (d: Date) => Date.UTC(d.getFullYear(), d.getMonth(), d.getDate()) / 86_400_000;
  const days = dayOf(time) - dayOf(now);
  if (days === 0) return `Today, ${clock}`;
  if (days === 1) return `Tomorrow, ${clock}`;
  return `${DAYS[time.getDay()]}, ${MONTHS[time.getMonth()]} ${time.getDate()}, ${clock}`;
}

/** Source labels of the card header. */
export const SOURCE_LABELS: Record<InboxItem["source"], string> = {
  share: "Shared",
  note: "Note",
  voice: "Voice memo",
  paste: "Pasted",
  clip: "Web clip",
};
