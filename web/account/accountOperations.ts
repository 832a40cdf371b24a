import { openDocStore } from "../workspace/store/docStore";
import { NETWORK_ERROR, authErrorMessage, type AuthError } from "./authMessages";
import { authClient, setSignedOut } from "./pageAccount";

/** Removes the user's local copy from this device. */
export async function wipeLocalCopy(userId: string): Promise<void> {
  const store = await openDocStore(userId);
  await store.clear();
}

/** Signs this device out: the server's session ends (failures ignored), the local copy goes, then the session. */
export async function signOutDevice(userId: string): Promise<void> {
  try {
    await authClient().signOut();
  } catch {
    // An unreachable server cannot keep the user signed in here; the local state goes regardless.
  }
  await wipeLocalCopy(userId);
  setSignedOut();
}

/** Deletes the account at the server; null on success (the local copy is wiped), else the message. */
export async function deleteAccount(userId: string, password?: string): Promise<string | null> {
  let error: AuthError | null;
  try {
    ({ error } = await authClient().deleteUser(password ? { password } : {}));
  } catch {
    error = { status: 0 };
  }
  if (error) {
    return error.status === 0
      ? NETWORK_ERROR
      : authErrorMessage(error, "Could not delete the account. Try again.");
  }
  await wipeLocalCopy(userId);
  setSignedOut();
  return null;
}
