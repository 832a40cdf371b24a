import { isTransportError } from "../../sync/transportError";

const GENERIC = "Something went wrong. Try again.";

function serverMessage(error: unknown): string | null {
  if (!isTransportError(error)) return null;
  const body = error.body as { message?: unknown } | null | undefined;
  if (typeof body?.message === "string" && body.message) return body.message;
  return null;
}

/** The text a failed call of the share part shows. */
export function shareErrorText(error: unknown): string {
  if (isTransportError(error, "network"))
    return "Sharing needs a connection. Try again when you are online.";
  if (isTransportError(error)) return serverMessage(error) ?? GENERIC;
  return GENERIC;
}

/** The text a failed call of the people part shows. */
export function inviteErrorText(error: unknown): string {
  if (isTransportError(error, "network")) return "Invites need a connection.";
  if (isTransportError(error)) return serverMessage(error) ?? GENERIC;
  return GENERIC;
}

/** The message of a refusal ("rejected") the server explained, else null. */
export function refusalMessage(error: unknown): string | null {
  return isTransportError(error, "rejected") ? serverMessage(error) : null;
}
