import { kyselyAdapter } from "@better-auth/kysely-adapter";
import { betterAuth } from "better-auth";
import { APIError, createAuthMiddleware } from "better-auth/api";
import { bearer } from "better-auth/plugins";
import { Kysely, SqliteDialect } from "kysely";
import type { ServerConfig } from "../config.js";
import type { Db } from "../db/database.js";
import type { Mailer } from "../mail/mailer.js";
import { changeApprovalMail, passwordResetMail, verificationMail } from "../mail/messages.js";
import { webLink } from "../mail/webLink.js";
import type { ServerSecrets } from "../secrets.js";
import { tombstoneOwnedDocuments } from "../sync/documentStore.js";
import { handleHolder } from "./handleStore.js";
import { HANDLE_TAKEN_MESSAGE, handleRefusal } from "./handleRules.js";
import { normalizeHandle } from "../../../web/workspace/account/handle/handleRules.js";
import { hashedSessionTokens } from "./hashedSessionTokens.js";
import { createRateLimitStore } from "./rateLimitStore.js";
import type { SessionEvents } from "./sessionEvents.js";
import { claimMailToken } from "./usedMailTokens.js";

/** The request header that carries the caller's address into the library's rate limiter. */
export const CLIENT_IP_HEADER = "x-pagewell-client-ip";
const VERIFICATION_SECONDS = 24 * 60 * 60;
const RESET_SECONDS = 60 * 60;
const FRESH_SESSION_SECONDS = 10 * 60;

/** What the accounts service is built from. */
export interface AuthDeps {
  config: ServerConfig;
  db: Db;
  secrets: ServerSecrets;
  mailer: Mailer;
  /** Told of every session the library deletes, so open live sockets of it close at once. */
  sessionEvents: SessionEvents;
  now: () => Date;
}

function callbackOf(apiUrl: string): string | null {
  try {
    return new URL(apiUrl).searchParams.get("callbackURL");
  } catch {
    return null;
  }
}

function requestTypeOf(token: string): string | null {
  try {
    const payload: unknown = JSON.parse(
      Buffer.from(token.split(".")[1] ?? "", "base64url").toString("utf8"),
    );
    const type = (payload as { requestType?: unknown } | null)?.requestType;
    return typeof type === "string" ? type : null;
  } catch {
    return null;
  }
}

function bodyField(body: unknown, key: string): unknown {
  return typeof body === "object" && body !== null
    ? (body as Record<string, unknown>)[key]
    : undefined;
}

/** Builds the accounts and sessions service behind /api/auth/. */
export function createAuth({ config, db, secrets, mailer, sessionEvents, now }: AuthDeps) {
  const kysely = new Kysely<Record<string, never>>({
    dialect: new SqliteDialect({ database: db }),
  });
  const link = (apiUrl: string, fallbackPath: string, token: string) =>
    webLink(config.publicUrl, callbackOf(apiUrl), fallbackPath, token);
  const rule = { window: config.authRateLimit.windowSeconds, max: config.authRateLimit.max };
  // An account that existed before the address was configured becomes administrator too.
  if (config.adminEmail) {
    db.prepare(`UPDATE "user" SET "isAdmin" = 1 WHERE email = ?`).run(config.adminEmail);
  }

  return betterAuth({
    appName: "Pagewell",
    baseURL: config.publicUrl,
    basePath: "/api/auth",
    secret: secrets.authSecret,
    database: hashedSessionTokens(kyselyAdapter(kysely, { type: "sqlite" })),
    trustedOrigins: config.allowedOrigins,
    telemetry: { enabled: false },
    logger: { disabled: config.logLevel === "silent" },
    emailAndPassword: {
      enabled: true,
      requireEmailVerification: true,
      minPasswordLength: 8,
      maxPasswordLength: 128,
      resetPasswordTokenExpiresIn: RESET_SECONDS,
      revokeSessionsOnPasswordReset: true,
      async sendResetPassword({ user, url, token }) {
        await mailer.send(passwordResetMail(user.email, link(url, "/reset-password", token)));
      },
    },
    emailVerification: {
      sendOnSignUp: true,
      expiresIn: VERIFICATION_SECONDS,
      autoSignInAfterVerification: true,
      async sendVerificationEmail({ user, url, token }) {
        const changing = requestTypeOf(token) === "change-email-verification";
        await mailer.send(
          verificationMail(user.email, link(url, "/verify-email", token), changing),
        );
      },
    },
    user: {
      additionalFields: {
        // Set at sign-up (checked in the hook below); later changes go through its own route.
        handle: { type: "string", required: false, input: true },
        isAdmin: { type: "boolean", required: false, input: false, defaultValue: false },
        betaTester: { type: "boolean", required: false, input: false, defaultValue: false },
      },
      changeEmail: {
        enabled: true,
        async sendChangeEmailConfirmation({ user, newEmail, url, token }) {
          await mailer.send(
            changeApprovalMail(user.email, newEmail, link(url, "/verify-email", token)),
          );
        },
      },
      deleteUser: {
        enabled: true,
        async beforeDelete(user) {
          // Pages of a deleted account must not come back when a collaborator's device syncs them.
          tombstoneOwnedDocuments(db, user.id, now().getTime());
        },
      },
    },
    session: { freshAge: FRESH_SESSION_SECONDS },
    rateLimit: {
      enabled: true,
      customStorage: createRateLimitStore(() => now().getTime()),
      window: 60,
      max: 300,
      customRules: {
        "/sign-in/email": rule,
        "/sign-up/email": rule,
        "/send-verification-email": rule,
        "/request-password-reset": rule,
        "/reset-password": rule,
        "/change-password": rule,
        "/change-email": rule,
        "/delete-user": rule,
      },
    },
    advanced: {
      ipAddress: { ipAddressHeaders: [CLIENT_IP_HEADER] },
      defaultCookieAttributes: { sameSite: "lax", httpOnly: true },
    },
    plugins: [bearer({ requireSignature: true })],
    hooks: {
      before: createAuthMiddleware(async (ctx) => {
        if (ctx.path === "/update-user" && bodyField(ctx.body, "handle") !== undefined) {
          throw new APIError("BAD_REQUEST", {
            code: "FIELD_NOT_ALLOWED",
            message: "The username cannot be changed here.",
          });
        }
        if (ctx.path === "/sign-up/email") {
          const raw = bodyField(ctx.body, "handle");
          if (raw === undefined || raw === null) return;
          const handle = normalizeHandle(String(raw));
          const refusal = handleRefusal(handle);
          if (refusal) throw new APIError("BAD_REQUEST", refusal);
          if (handleHolder(db, handle) !== null) {
            throw new APIError("CONFLICT", {
              code: "USERNAME_TAKEN",
              message: HANDLE_TAKEN_MESSAGE,
            });
          }
          return { context: { body: { ...(ctx.body as object), handle } } };
        }
        if (ctx.path === "/verify-email") {
          const token = ctx.query?.token;
          const expiresAt = now().getTime() + (VERIFICATION_SECONDS + 3600) * 1000;
          if (typeof token === "string" && !claimMailToken(db, token, expiresAt, now().getTime())) {
            throw new APIError("UNAUTHORIZED", {
              code: "INVALID_TOKEN",
              message: "This link was already used.",
            });
          }
        }
      }),
    },
    databaseHooks: {
      session: {
        delete: {
          // Runs once the deletion is committed: sign-out, revoking sessions, a password reset
          // and account deletion all end their sessions through here.
          async after(session) {
            sessionEvents.ended({ sessionId: session.id, userId: session.userId });
          },
        },
      },
      user: {
        create: {
          async before(user) {
            const admin =
              config.adminEmail !== null && user.email.toLowerCase() === config.adminEmail;
            return { data: { ...user, isAdmin: admin } };
          },
        },
      },
    },
  });
}

/** The configured accounts service. */
export type Auth = ReturnType<typeof createAuth>;
