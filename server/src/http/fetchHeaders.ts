import type { FastifyRequest } from "fastify";
import { CLIENT_IP_HEADER } from "../auth/createAuth.js";

/**
 * The request's headers in Fetch form, for the accounts library. The client address header is
 * always set here from the socket, so a caller cannot pick its own rate-limit bucket.
 */
export function fetchHeaders(request: FastifyRequest): Headers {
  const headers = new Headers();
  for (const [name, value] of Object.entries(request.headers)) {
    if (value === undefined || name === CLIENT_IP_HEADER) continue;
    if (Array.isArray(value)) value.forEach((item) => headers.append(name, item));
    else headers.set(name, String(value));
  }
  headers.set(CLIENT_IP_HEADER, request.ip);
  return headers;
}
