import { useState } from "react";
import type { DialogRequest } from "../ui/feedback/dialogRequest";
import { useFeedback } from "../ui/feedback/FeedbackProvider";

/** The confirmation shown before signing out with changes that have not synced. */
export function unsyncedSignOutDialog(pending: number): DialogRequest {
  return {
    title: "Sign out with unsynced changes?",
    body:
      pending === 1
        ? "1 change has not synced yet and will be lost on this device."
        : `${pending} changes have not synced yet and will be lost on this device.`,
    confirmLabel: "Sign out",
    destructive: true,
  };
}

/** Sign-out that first asks when unsynced changes would be lost; `busy` stays on until the screen goes. */
export function useSignOut(
  pending: number,
  signOut: () => Promise<void>,
): { signOut: () => Promise<void>; busy: boolean } {
  const { confirm } = useFeedback();
  const [busy, setBusy] = useState(false);
  return {
    busy,
    signOut: async () => {
      if (pending > 0 && !(await confirm(unsyncedSignOutDialog(pending)))) return;
      setBusy(true);
      await signOut();
    },
  };
}
