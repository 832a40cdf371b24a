import { matchesShortcut, type KeyEventLike } from "../../platform/keys/matchShortcut";
import type { KeyPlatform } from "../../platform/keys/shortcutTypes";

/** What a page key asks for. */
export type PageKeyAction = "copyLink" | "move" | "duplicate";

/** Every page key, for a page of the user's own. */
export const ALL_PAGE_KEYS: ReadonlySet<PageKeyAction> = new Set(["copyLink", "move", "duplicate"]);

/**
 * The page action of a key, or null to leave the key alone; in the editor Mod+D is the block's.
 * Only the `offered` actions are taken: a shared page's reader may not move or copy it.
 */
export function pageKeyAction(
  event: KeyEventLike,
  context: { platform: KeyPlatform; inEditor: boolean; offered?: ReadonlySet<PageKeyAction> },
): PageKeyAction | null {
  if (!(event.metaKey || event.ctrlKey) || event.altKey) return null;
  const offered = context.offered ?? ALL_PAGE_KEYS;
  const is = (id: string, action: PageKeyAction) =>
    offered.has(action) && matchesShortcut(event, id, context.platform);
  if (is("page.copyLink", "copyLink")) return "copyLink";
  if (is("page.move", "move")) return "move";
  if (is("page.duplicate", "duplicate") && !context.inEditor) return "duplicate";
  return null;
}
