import {
  HANDLE_MESSAGES,
  handleProblem,
} from "../../../web/workspace/account/handle/handleRules.js";

/** Why a username cannot be used, in the codes the sign-up form shows under the field. */
export type HandleRefusal = { code: "USERNAME_INVALID" | "USERNAME_RESERVED"; message: string };

/** Shown under the username field when someone else has it. */
export const HANDLE_TAKEN_MESSAGE = HANDLE_MESSAGES.taken;

/**
 * Checks a normalised username with the client's own rule, so the form and the server can
 * never disagree on what is allowed.
 */
export function handleRefusal(handle: string): HandleRefusal | null {
  const message = handleProblem(handle);
  if (message === null) return null;
  const code = message === HANDLE_MESSAGES.reserved ? "USERNAME_RESERVED" : "USERNAME_INVALID";
  return { code, message };
}
