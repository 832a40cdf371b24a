/** Close codes the server uses on the live socket. */
export const CLOSE = {
  /** No valid session: the client checks its sign-in again and waits for a kick. */
  unauthorized: { code: 4401, reason: "unauthorized" },
  /** A frame that is not JSON or has an unknown type. */
  malformed: { code: 4400, reason: "malformed frame" },
  /** Nothing heard for longer than the ping interval allows. */
  idle: { code: 4408, reason: "idle" },
  /** The server is shutting down; the client reconnects with back-off. */
  shutdown: { code: 1001, reason: "server stopping" },
} as const;
