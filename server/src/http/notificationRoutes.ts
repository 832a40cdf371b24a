import type { FastifyInstance } from "fastify";
import type { SessionReader } from "../auth/sessionReader.js";
import type { Db } from "../db/database.js";
import { requireCaller } from "./caller.js";

/** Whether the user gets the email digest and push notifications. */
export interface NotificationSettings {
  emailEnabled: boolean;
  pushEnabled: boolean;
}

/** GET and PUT /api/account/notifications: the caller's own choices, both on until changed. */
export function registerNotificationRoutes(
  app: FastifyInstance,
  deps: { readSession: SessionReader; db: Db },
): void {
  const { readSession, db } = deps;
  const read = db.prepare<[string], { email_enabled: number; push_enabled: number }>(
    `SELECT email_enabled, push_enabled FROM notification_settings WHERE user_id = ?`,
  );
  const write = db.prepare<[string, number, number]>(
    `INSERT INTO notification_settings (user_id, email_enabled, push_enabled) VALUES (?, ?, ?)
     ON CONFLICT (user_id) DO UPDATE SET
       email_enabled = excluded.email_enabled, push_enabled = excluded.push_enabled`,
  );
  const settingsOf = (userId: string): NotificationSettings => {
    const row = read.get(userId);
    return { emailEnabled: row?.email_enabled !== 0, pushEnabled: row?.push_enabled !== 0 };
  };

  app.get("/api/account/notifications", async (request, reply) => {
    const caller = requireCaller(readSession, request, reply);
    if (!caller) return reply;
    return settingsOf(caller.userId);
  });

  app.put("/api/account/notifications", async (request, reply) => {
    const caller = requireCaller(readSession, request, reply);
    if (!caller) return reply;
    const body = request.body;
    if (typeof body !== "object" || body === null || Array.isArray(body)) {
      return reply
        .code(400)
        .send({ message: "Send emailEnabled and pushEnabled as true or false." });
    }
    const given = body as Record<string, unknown>;
    const known = ["emailEnabled", "pushEnabled"] as const;
    const wrong =
      Object.keys(given).some((key) => !(known as readonly string[]).includes(key)) ||
      known.some((key) => key in given && typeof given[key] !== "boolean");
    if (wrong) {
      return reply
        .code(400)
        .send({ message: "Send emailEnabled and pushEnabled as true or false." });
    }
    const next = { ...settingsOf(caller.userId), ...(given as Partial<NotificationSettings>) };
    write.run(caller.userId, next.emailEnabled ? 1 : 0, next.pushEnabled ? 1 : 0);
    return next;
  });
}
