import type { FastifyInstance } from "fastify";
import type { SessionReader } from "../auth/sessionReader.js";
import type { Db } from "../db/database.js";
import { requireCaller } from "../http/caller.js";
import type { LiveHub } from "../live/liveHub.js";
import {
  listNotifications,
  markAllRead,
  markRead,
  MAX_READ_IDS,
  unreadCount,
} from "./notificationStore.js";

type Query = { Querystring: { limit?: string; include?: string } };

const includesReminders = (include: string | undefined) =>
  (include ?? "").split(",").includes("reminder");

/** The caller's notifications: the list, read marks and the unread count, own rows only. */
export function registerNotificationListRoutes(
  app: FastifyInstance,
  deps: { readSession: SessionReader; db: Db; live: () => LiveHub; now: () => number },
): void {
  const { readSession, db, now } = deps;
  const changed = (userId: string) => deps.live().notifyUser(userId, { t: "notifications" });

  app.get<Query>("/api/notifications", async (request, reply) => {
    const caller = requireCaller(readSession, request, reply);
    if (!caller) return reply;
    const limit = Math.min(Math.max(Number(request.query.limit) || 50, 1), 100);
    const includeReminders = includesReminders(request.query.include);
    return reply.send({
      notifications: listNotifications(db, caller.userId, { limit, includeReminders }),
      unread: unreadCount(db, caller.userId, includeReminders),
    });
  });

  app.post<Query>("/api/notifications/read", async (request, reply) => {
    const caller = requireCaller(readSession, request, reply);
    if (!caller) return reply;
    const ids = (request.body as { ids?: unknown } | null)?.ids;
    if (
      !Array.isArray(ids) ||
      ids.length > MAX_READ_IDS ||
      !ids.every((id) => typeof id === "string" && id.length <= 64)
    ) {
      return reply
        .code(400)
        .send({ message: `ids must be at most ${MAX_READ_IDS} notification ids.` });
    }
    markRead(db, caller.userId, ids as string[], now());
    changed(caller.userId);
    return reply.send({
      unread: unreadCount(db, caller.userId, includesReminders(request.query.include)),
    });
  });

  app.post<Query>("/api/notifications/read-all", async (request, reply) => {
    const caller = requireCaller(readSession, request, reply);
    if (!caller) return reply;
    markAllRead(db, caller.userId, now());
    changed(caller.userId);
    return reply.send({ unread: unreadCount(db, caller.userId, true) });
  });
}
