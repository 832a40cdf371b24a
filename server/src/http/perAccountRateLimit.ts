import type { FastifyRequest } from "fastify";
import type { SessionReader } from "../auth/sessionReader.js";
import { fetchHeaders } from "./fetchHeaders.js";

/**
 * A route's rate limit of `max` requests a minute, counted per account so that people behind one
 * address do not share a budget; callers without a session are counted by address.
 */
export function perAccountRateLimit(readSession: SessionReader, max: number) {
  return {
    max,
    timeWindow: "1 minute",
    keyGenerator: (request: FastifyRequest) => {
      const caller = readSession(fetchHeaders(request));
      return caller ? `user:${caller.userId}` : `ip:${request.ip}`;
    },
  };
}
