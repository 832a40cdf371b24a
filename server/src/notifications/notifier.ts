import type { Db } from "../db/database.js";
import type { LiveHub } from "../live/liveHub.js";
import { addNotification, type NewNotification } from "./notificationStore.js";

/** Makes a notification and tells its person's open clients to fetch again. */
export type Notify = (notification: NewNotification) => void;

/** A `Notify` writing to the store and nudging through the live socket. */
export function createNotifier(db: Db, live: () => LiveHub, now: () => number): Notify {
  return (notification) => {
    if (addNotification(db, notification, now()) !== null)
      live().notifyUser(notification.userId, { t: "notifications" });
  };
}
