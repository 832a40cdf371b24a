import { useState } from "react";
import { getMediaSession } from "../editor/media/activeMediaSession";
import type { DialogRequest } from "../ui/feedback/dialogRequest";
import { useFeedback } from "../ui/feedback/FeedbackProvider";

/** How long an online sign-out lets running uploads finish before the device is wiped. */
export const SIGN_OUT_UPLOAD_WAIT_MS = 15_000;

function changesText(pending: number): string | null {
  if (pending <= 0) return null;
  return pending === 1
    ? "1 change has not synced yet and will be lost on this device."
    : `${pending} changes have not synced yet and will be lost on this device.`;
}

function filesText(files: number): string | null {
  if (files <= 0) return null;
  return files === 1
    ? "1 file has not uploaded yet and will be lost on this device."
    : `${files} files have not uploaded yet and will be lost on this device.`;
}

/** The confirmation shown before signing out with changes or files that have not synced. */
export function unsyncedSignOutDialog(pending: number, files = 0): DialogRequest {
  return {
    title: "Sign out with unsynced changes?",
    body: [changesText(pending), filesText(files)].filter(Boolean).join(" "),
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
      const media = getMediaSession();
      const files = media?.queue.pendingIds().length ?? 0;
      if ((pending > 0 || files > 0) && !(await confirm(unsyncedSignOutDialog(pending, files)))) {
        return;
      }
      setBusy(true);
      // Uploads already on their way may finish; waiting ones are lost, as the user agreed.
      if (media && navigator.onLine) {
        let timer: ReturnType<typeof setTimeout> | undefined;
        const deadline = new Promise<void>((done) => {
          timer = setTimeout(done, SIGN_OUT_UPLOAD_WAIT_MS);
        });
        await media.queue.settle(deadline);
        clearTimeout(timer);
      }
      await signOut();
    },
  };
}
