import { useEffect } from "react";
import { formatReminderTime } from "../editor/inline/reminderTime";
import { IS_DESKTOP } from "../desktop/flags";
import { setClaimSender } from "./claimQueue";
import type { NotificationServer } from "./notificationServer";
import type { NotificationsStore } from "./notificationsStore";
import {
  ALERTS_KEY,
  parseAlertMemory,
  rememberAlerts,
  reminderAlertText,
  reminderAlerts,
} from "./reminderAlerts";
import { sendSnooze, snoozeError } from "./snooze";
import { handleNoticeActions, showSystemNotice, SYSTEM_NOTICES } from "./systemNotices";
import { snoozeOfAction } from "./systemNoticeArgs";

const browserNotices = () => !IS_DESKTOP && typeof Notification !== "undefined";

function readMemory(): string[] {
  try {
    return parseAlertMemory(localStorage.getItem(ALERTS_KEY));
  } catch {
    return [];
  }
}

function saveMemory(ids: string[]): void {
  try {
    localStorage.setItem(ALERTS_KEY, JSON.stringify(ids));
  } catch {
    // Without storage an alert may show again after a reload; nothing is lost.
  }
}

/** Asks for the browser's notification permission once a reminder is set. */
export function askWebReminderPermission(): void {
  if (!browserNotices() || Notification.permission !== "default") return;
  void Notification.requestPermission().catch(() => {});
}

/** Alerts new reminders, sends reminder claims and answers notice buttons while reminders are on. */
export function useReminderAlerts(options: {
  on: boolean;
  store: NotificationsStore;
  server: NotificationServer;
  userId: string;
  openPage: (pageId: string) => void;
  toast: (message: string) => void;
}): void {
  const { on, store, server, userId, openPage, toast } = options;

  useEffect(() => {
    if (!on) return;
    setClaimSender((body) => server.claimReminder({ ...body }), userId);
    return () => setClaimSender(null, null);
  }, [on, server, userId]);

  useEffect(() => {
    if (!on || !(SYSTEM_NOTICES || browserNotices())) return;
    const check = () => {
      const state = store.get();
      if (!state.loaded) return;
      const memory = readMemory();
      const alerts = reminderAlerts(state.items, memory, Date.now());
      if (alerts.length === 0) return;
      // Remembered before showing: a notice that fails to show is not tried again.
      saveMemory(
        rememberAlerts(
          memory,
          alerts.map((n) => n.id),
        ),
      );
      for (const n of alerts) {
        const { title, body } = reminderAlertText(n);
        if (SYSTEM_NOTICES) {
          const reminder =
            n.reminder && n.pageId ? { reminderId: n.reminder.id, notificationId: n.id } : null;
          void showSystemNotice({ id: n.id, title, body, pageId: n.pageId, reminder });
        } else if (Notification.permission === "granted") {
          const notice = new Notification(title, { body, tag: n.id });
          notice.onclick = () => {
            window.focus();
            if (n.pageId) openPage(n.pageId);
            notice.close();
          };
        }
      }
    };
    // Windows of one browser share the memory: one at a time decides what is new.
    const locks = typeof navigator !== "undefined" ? navigator.locks : undefined;
    const run = () => (locks ? void locks.request(ALERTS_KEY, check).catch(() => {}) : check());
    run();
    return store.subscribe(run);
  }, [on, store, openPage]);

  useEffect(() => {
    if (!on || !SYSTEM_NOTICES) return;
    return handleNoticeActions((action) => {
      const snooze = snoozeOfAction(action);
      if (!snooze) return;
      sendSnooze(server, snooze.choice, snooze.target)
        .then(
          ({ at }) => toast(`Reminder moved to ${formatReminderTime(at, { now: new Date() })}`),
          (error: unknown) => toast(snoozeError(error)),
        )
        .finally(() => store.refresh());
    });
  }, [on, server, store, toast]);
}
