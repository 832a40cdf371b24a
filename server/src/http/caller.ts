import type { FastifyReply, FastifyRequest } from "fastify";
import type { Caller, SessionReader } from "../auth/sessionReader.js";
import { fetchHeaders } from "./fetchHeaders.js";

/** The caller, or a 401 answer already sent (the client then checks its sign-in again). */
export function requireCaller(
  readSession: SessionReader,
  request: FastifyRequest,
  reply: FastifyReply,
): Caller | null {
  const caller = readSession(fetchHeaders(request));
  if (!caller) {
    void reply.code(401).send({ message: "Your sign-in has expired. Sign in again." });
    return null;
  }
  return caller;
}
