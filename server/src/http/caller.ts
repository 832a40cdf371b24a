import type { FastifyReply, FastifyRequest } from "fastify";
import type { Auth } from "../auth/createAuth.js";
import { fetchHeaders } from "./fetchHeaders.js";

/** The signed-in user behind a request. */
export interface Caller {
  userId: string;
  name: string;
  handle: string | null;
  sessionId: string;
  betaTester: boolean;
}

/** Resolves the session from the cookie or bearer token, or null when there is none. */
export async function findCaller(auth: Auth, headers: Headers): Promise<Caller | null> {
  const found = await auth.api.getSession({ headers });
  if (!found) return null;
  return {
    userId: found.user.id,
    name: found.user.name,
    handle: found.user.handle ?? null,
    sessionId: found.session.id,
    betaTester: found.user.betaTester === true,
  };
}

/** The caller, or a 401 answer already sent (the client then checks its sign-in again). */
export async function requireCaller(
  auth: Auth,
  request: FastifyRequest,
  reply: FastifyReply,
): Promise<Caller | null> {
  const caller = await findCaller(auth, fetchHeaders(request));
  if (!caller) {
    await reply.code(401).send({ message: "Your sign-in has expired. Sign in again." });
    return null;
  }
  return caller;
}
