/** What a verification link's token says about itself; used for wording only, never for trust. */
export interface EmailTokenFacts {
  email: string | null;
  updateTo: string | null;
  requestType: string | null;
}

const NONE: EmailTokenFacts = { email: null, updateTo: null, requestType: null };

function textOrNull(value: unknown): string | null {
  return typeof value === "string" && value !== "" ? value : null;
}

function decodeBase64Url(part: string): string {
  const base64 = part.replace(/-/g, "+").replace(/_/g, "/");
  const padded = base64 + "=".repeat((4 - (base64.length % 4)) % 4);
  const bytes = Uint8Array.from(atob(padded), (c) => c.charCodeAt(0));
  return new TextDecoder("utf-8", { fatal: true }).decode(bytes);
}

/** Reads the middle part of a mailed link token without checking its signature. */
export function readEmailToken(token: string): EmailTokenFacts {
  const parts = token.split(".");
  if (parts.length !== 3 || !parts[1]) return NONE;
  try {
    const payload: unknown = JSON.parse(decodeBase64Url(parts[1]));
    if (typeof payload !== "object" || payload === null) return NONE;
    const record = payload as Record<string, unknown>;
    return {
      email: textOrNull(record.email),
      updateTo: textOrNull(record.updateTo),
      requestType: textOrNull(record.requestType),
    };
  } catch {
    return NONE;
  }
}
