import crypto from "node:crypto";
import type { FastifyInstance, FastifyReply, FastifyRequest } from "fastify";
import type { Auth } from "../auth/createAuth.js";
import type { Db } from "../db/database.js";
import type { SessionEvents } from "../auth/sessionEvents.js";
import type { SessionReader } from "../auth/sessionReader.js";
import { fetchHeaders } from "./fetchHeaders.js";

/**
 * The library's codes that the client knows under another name. A delete without a password
 * needs a session younger than ten minutes; the client asks the user to sign in again.
 */
const CODE_RENAMES: Record<string, Record<string, string>> = {
  "/api/auth/delete-user": { SESSION_EXPIRED: "REAUTH_REQUIRED" },
};

/**
 * Drops session tokens from answer bodies. Browsers hold theirs in an HttpOnly cookie that page
 * scripts must not read, and the desktop receives its own in the set-auth-token header.
 */
export function withoutTokens(body: unknown): unknown {
  if (typeof body !== "object" || body === null || Array.isArray(body)) return body;
  const { token: _token, ...rest } = body as Record<string, unknown>;
  const session = rest.session;
  if (typeof session === "object" && session !== null) {
    const { token: _sessionToken, ...safeSession } = session as Record<string, unknown>;
    rest.session = safeSession;
  }
  return rest;
}

/** Opaque stand-in for a session in the session list: real tokens never leave their device. */
export function sessionHandle(secret: string, sessionId: string): string {
  return crypto.createHmac("sha256", secret).update(`session:${sessionId}`).digest("base64url");
}

function pathOf(request: FastifyRequest): string {
  return request.url.split("?")[0] ?? request.url;
}

async function forward(auth: Auth, request: FastifyRequest): Promise<Response> {
  const url = new URL(request.url, "http://pagewell.invalid");
  const target = new URL(url.pathname + url.search, auth.options.baseURL as string);
  const hasBody = request.method !== "GET" && request.method !== "HEAD";
  return auth.handler(
    new Request(target, {
      method: request.method,
      headers: fetchHeaders(request),
      body: hasBody ? JSON.stringify(request.body ?? {}) : undefined,
    }),
  );
}

async function relay(
  response: Response,
  reply: FastifyReply,
  rewrite?: (body: unknown) => unknown,
  renames?: Record<string, string>,
): Promise<FastifyReply> {
  reply.code(response.status);
  response.headers.forEach((value, name) => {
    if (name === "set-cookie" || name === "content-length" || name === "content-encoding") return;
    reply.header(name, value);
  });
  const cookies = response.headers.getSetCookie();
  if (cookies.length > 0) reply.header("set-cookie", cookies);
  const text = await response.text();
  if (text === "") return reply.send();
  let body: unknown;
  try {
    body = JSON.parse(text);
  } catch {
    return reply.send(text);
  }
  if (response.ok && rewrite) body = rewrite(body);
  if (!response.ok && renames && typeof body === "object" && body !== null) {
    const record = body as Record<string, unknown>;
    const renamed = typeof record.code === "string" ? renames[record.code] : undefined;
    if (renamed) body = { ...record, code: renamed };
  }
  return reply.type("application/json").send(JSON.stringify(body));
}

/** Mounts the accounts service under /api/auth/, with the session list made safe to show. */
export function registerAuthRoutes(
  app: FastifyInstance,
  deps: {
    auth: Auth;
    db: Db;
    readSession: SessionReader;
    sessionEvents: SessionEvents;
    handleSecret: string;
  },
): void {
  const { auth, db, readSession, sessionEvents, handleSecret } = deps;
  const handleOf = (id: string) => sessionHandle(handleSecret, id);
  const sessionsOf = db.prepare<[string], { id: string }>(
    `SELECT id FROM "session" WHERE "userId" = ?`,
  );
  const deleteSession = db.prepare<[string]>(`DELETE FROM "session" WHERE id = ?`);
  const endSessions = (userId: string, ids: string[]) => {
    db.transaction(() => ids.forEach((id) => deleteSession.run(id)))();
    for (const sessionId of ids) sessionEvents.ended({ sessionId, userId });
  };

  app.post("/api/auth/revoke-session", async (request, reply) => {
    const caller = readSession(fetchHeaders(request));
    if (!caller) return reply.code(401).send({ code: "UNAUTHORIZED", message: "Sign in again." });
    const handle = (request.body as { token?: unknown } | undefined)?.token;
    const sessions = sessionsOf.all(caller.userId);
    const target = sessions.find((s) => typeof handle === "string" && handleOf(s.id) === handle);
    if (!target)
      return reply
        .code(404)
        .send({ code: "SESSION_NOT_FOUND", message: "This session has ended already." });
    endSessions(caller.userId, [target.id]);
    return { status: true };
  });

  app.post("/api/auth/revoke-other-sessions", async (request, reply) => {
    const caller = readSession(fetchHeaders(request));
    if (!caller) return reply.code(401).send({ code: "UNAUTHORIZED", message: "Sign in again." });
    const others = sessionsOf
      .all(caller.userId)
      .map((s) => s.id)
      .filter((id) => id !== caller.sessionId);
    endSessions(caller.userId, others);
    return { status: true };
  });

  app.route({
    method: ["GET", "POST"],
    url: "/api/auth/*",
    bodyLimit: 64 * 1024,
    handler: async (request, reply) => {
      const path = pathOf(request);
      const response = await forward(auth, request);
      const rewrite =
        path === "/api/auth/list-sessions"
          ? (body: unknown) =>
              Array.isArray(body)
                ? body.map((s: Record<string, unknown>) => ({
                    ...s,
                    token: handleOf(String(s.id)),
                  }))
                : body
          : withoutTokens;
      return relay(response, reply, rewrite, CODE_RENAMES[path]);
    },
  });
}
