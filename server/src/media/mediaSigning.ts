import crypto from "node:crypto";

/** What a signed address lets its holder do. */
export type SignedAction = "put" | "get" | "download";

/** The query of a signed address: its expiry (ms) and signature. */
export interface Signed {
  expires: number;
  sig: string;
}

function mac(secret: string, action: SignedAction, id: string, expires: number): string {
  return crypto
    .createHmac("sha256", secret)
    .update(`${action}\n${id}\n${expires}`)
    .digest("base64url");
}

/** Signs one action on one id until `expires`. */
export function signMedia(
  secret: string,
  action: SignedAction,
  id: string,
  expires: number,
): Signed {
  return { expires, sig: mac(secret, action, id, expires) };
}

/** Whether a signature is genuine and unexpired. */
export function checkSigned(
  secret: string,
  action: SignedAction,
  id: string,
  query: { expires?: unknown; sig?: unknown },
  now: number,
): boolean {
  const expires = Number(query.expires);
  if (!Number.isSafeInteger(expires) || expires <= now || typeof query.sig !== "string")
    return false;
  const expected = Buffer.from(mac(secret, action, id, expires));
  const given = Buffer.from(query.sig);
  return given.length === expected.length && crypto.timingSafeEqual(given, expected);
}
