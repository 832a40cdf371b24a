import { useEffect, useRef, useState } from "react";
import { UpdateCard } from "./UpdateCard";
import { FloatingUpdatePill } from "./UpdatePill";
import { useUpdateAnchor, useUpdateState } from "./updateStore";

/** How long a closing card stays for its exit. */
export const CARD_EXIT_MS = 140;

/** The update card while it is wanted, else the floating pill when no sidebar shows one. */
export function UpdateCardHost() {
  const state = useUpdateState();
  const anchor = useUpdateAnchor();
  const open = state?.open ?? false;
  const [leaving, setLeaving] = useState(false);
  const wasOpen = useRef(open);
  useEffect(() => {
    const closed = wasOpen.current && !open;
    wasOpen.current = open;
    if (!closed) return setLeaving(false);
    setLeaving(true);
    const timer = setTimeout(() => setLeaving(false), CARD_EXIT_MS);
    return () => clearTimeout(timer);
  }, [open]);
  if (!state) return null;
  if (open || leaving) return <UpdateCard state={state} leaving={!open} />;
  return anchor === 0 ? <FloatingUpdatePill state={state} /> : null;
}
