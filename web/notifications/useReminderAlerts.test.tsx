import "fake-indexeddb/auto";
import { renderHook, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { NotificationServer } from "../workspace/notificationServer";
import { NotificationsStore } from "./notificationsStore";
import { useReminderAlerts } from "./useReminderAlerts";

// One browser's lock manager, shared by its windows: requests run one after the other.
let lockTail: Promise<unknown> = Promise.resolve();
const locks = {
  request(_name: string, task: () => unknown) {
    const turn = lockTail.then(task);
    lockTail = turn.catch(() => {});
    return turn;
  },
};
/** Resolves once every check queued so far has finished. */
const checksDone = () => locks.request("probe", () => {});

// localStorage as Chromium mirrors it between windows: a write shows up elsewhere only later.
function laggingStorage() {
  const written = new Map<string, string>();
  let mirrored = new Map<string, string>();
  return {
    getItem: (key: string) => mirrored.get(key) ?? null,
    setItem: (key: string, value: string) => void written.set(key, value),
    removeItem: (key: string) => void written.delete(key),
    mirror: () => (mirrored = new Map(written)),
  };
}

const shown: string[] = [];
class RecordingNotification {
  static permission = "granted";
  onclick: (() => void) | null = null;
  constructor(_title: string, options: { tag: string }) {
    shown.push(options.tag);
  }
  close() {}
}

const dueReminder = () => ({
  id: "n1",
  kind: "reminder",
  pageId: "p1",
  pageTitle: "Plans",
  excerpt: "Call the bank",
  createdAt: new Date(Date.now() - 60_000).toISOString(),
  readAt: null,
  reminder: { id: "r1", at: new Date().toISOString(), pending: false },
});

const server = {
  listNotifications: async () => ({ notifications: [dueReminder()], unread: 1 }),
  claimReminder: async () => ({}),
  pushPage: async () => "pushed",
} as unknown as NotificationServer;

/** One browser window of the user: its own notifications store and the alert hook. */
async function openWindow(userId: string) {
  const store = new NotificationsStore(server, null);
  const stop = store.start();
  await waitFor(() => expect(store.get().loaded).toBe(true));
  const view = renderHook(() =>
    useReminderAlerts({ on: true, store, server, userId, openPage: () => {}, toast: () => {} }),
  );
  await checksDone();
  return () => {
    view.unmount();
    stop();
  };
}

describe("useReminderAlerts", () => {
  beforeEach(() => {
    shown.length = 0;
    vi.stubGlobal("Notification", RecordingNotification);
    Object.defineProperty(navigator, "locks", { value: locks, configurable: true });
  });
  afterEach(() => vi.unstubAllGlobals());

  it("alerts a due reminder in one window only, and not again after a reload", async () => {
    const storage = laggingStorage();
    vi.stubGlobal("localStorage", storage);
    const closeFirst = await openWindow("alice");
    expect(shown).toEqual(["n1"]);
    // The second window takes the lock before the first one's write could be mirrored to it.
    const closeSecond = await openWindow("alice");
    expect(shown).toEqual(["n1"]);

    storage.mirror();
    closeFirst();
    closeSecond();
    const closeReloaded = await openWindow("alice");
    expect(shown).toEqual(["n1"]);
    closeReloaded();

    // The memory is the user's: another account on the device is alerted of its own reminder.
    const closeOther = await openWindow("bob");
    expect(shown).toEqual(["n1", "n1"]);
    closeOther();
  });
});
