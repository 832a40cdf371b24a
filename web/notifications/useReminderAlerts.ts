import { useEffect } from "react";
import { formatReminderTime } from "../editor/inline/reminderTime";
import { IS_DESKTOP } from "../platform/desktop/flags";
import { sendOncePageIsOnServer, setClaimSender } from "./claimQueue";
import type { NotificationServer } from "../workspace/notificationServer";
import type { NotificationsStore } from "./notificationsStore";
import { deviceAlertMemory } from "./alertMemory";
import { ALERTS_KEY, rememberAlerts, reminderAlertText, reminderAlerts } from "./reminderAlerts";
import { sendSnooze, snoozeError } from "./snooze";
import { handleNoticeActions, showSystemNotice, SYSTEM_NOTICES } from "./systemNotices";
import { snoozeOfAction } from "./systemNoticeArgs";

const browserNotices = () => !IS_DESKTOP && typeof Notification !== "undefined";

// Windows of one browser share the memory: one at a time reads it, decides what is new and saves.
// Without the locks API only this window's checks are kept apart.
let lastTurn: Promise<void> = Promise.resolve();
function oneWindowAtATime(task: () => Promise<void>): void {
  const locks = typeof navigator !== "undefined" ? navigator.locks : undefined;
  if (locks) void locks.request(ALERTS_KEY, task).catch(() => {});
  else lastTurn = lastTurn.then(task).catch(() => {});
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
    setClaimSender(
      sendOncePageIsOnServer(
        (pageId) => server.pushPage(pageId),
        (body) => server.claimReminder({ ...body }),
      ),
      userId,
    );
    return () => setClaimSender(null, null);
  }, [on, server, userId]);

  useEffect(() => {
    if (!on || !(SYSTEM_NOTICES || browserNotices())) return;
    const memory = deviceAlertMemory(userId);
    let stopped = false;
    const check = async () => {
      if (stopped || !store.get().loaded) return;
      const remembered = await memory.read();
      const alerts = reminderAlerts(store.get().items, remembered, Date.now());
      if (stopped || alerts.length === 0) return;
      // Remembered before showing: a notice that fails to show is not tried again.
      await memory.save(
        rememberAlerts(
          remembered,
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
    const run = () => oneWindowAtATime(check);
    run();
    const unsubscribe = store.subscribe(run);
    return () => {
      stopped = true;
      unsubscribe();
    };
  }, [on, store, userId, openPage]);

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
