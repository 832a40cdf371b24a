import { useEffect, useRef } from "react";
import { inEditor, overlayOpen } from "../../ui/overlay/overlays";
import { PLATFORM } from "../../platform/keys/platform";
import type { PageActions } from "./pageActionTypes";
import { pageKeyAction, type PageKeyAction } from "./pageKeyRules";

/** What the page keys run; a page whose reader may not move or copy it leaves those out. */
export type PageKeyActions = Pick<PageActions, "copyLink"> &
  Partial<Pick<PageActions, "moveTo" | "duplicate">>;

/** The keys a set of page actions answers. */
function offeredKeys(actions: PageKeyActions): ReadonlySet<PageKeyAction> {
  const offered = new Set<PageKeyAction>(["copyLink"]);
  if (actions.moveTo) offered.add("move");
  if (actions.duplicate) offered.add("duplicate");
  return offered;
}

/** Installs the page keys on the whole document, ahead of other handlers, while `enabled`. */
export function usePageShortcuts(actions: PageKeyActions, enabled = true): void {
  const latest = useRef(actions);
  useEffect(() => {
    latest.current = actions;
  });
  useEffect(() => {
    if (!enabled) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.defaultPrevented) return;
      const focus = event.target instanceof Element ? event.target : document.activeElement;
      const current = latest.current;
      const action = pageKeyAction(event, {
        platform: PLATFORM,
        inEditor: inEditor(focus),
        offered: offeredKeys(current),
      });
      if (action === null || overlayOpen()) return;
      event.preventDefault();
      if (action === "copyLink") void current.copyLink();
      else if (action === "move") void current.moveTo?.();
      else void current.duplicate?.();
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, [enabled]);
}
