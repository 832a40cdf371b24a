import { Ban, Flag } from "lucide-react";
import type { RefObject } from "react";
import { useSharedPageItems } from "../../collab/safety/sharedPageItems";
import type { SafetyPerson } from "../../collab/safety/reports";
import { DEFAULT_PAGE_SETTINGS } from "../../workspace/pages";
import { useRegisterSharedPageCommands } from "../commands/useRegisterSharedPageCommands";
import { useSharedPageCommands } from "../commands/useSharedPageCommands";
import { PageMenuButton } from "./PageMenuButton";
import { menuHints, type ActionRow } from "./pageMenuModel";
import { sharedPageMenuViews } from "./pageMenuRows";

/**
 * The "Page actions" button of a page someone shared with the user: reporting the page and
 * blocking its owner first, then what the user's role lets them do with it. While the page is the
 * active one, the palette and the page keys offer the same.
 */
export function SharedPageActions({
  pageId,
  owner,
  role,
  undoRef,
  active,
  size = 32,
}: {
  pageId: string;
  owner: SafetyPerson | null;
  role: string | null;
  undoRef: RefObject<(() => void) | null> | null;
  active: boolean;
  size?: number;
}) {
  const actions = useSharedPageCommands(pageId, role, undoRef);
  useRegisterSharedPageCommands(actions, active);
  const extra = useSharedPageItems(pageId, owner).map((item): ActionRow => ({
    kind: "action",
    id: item.id,
    label: item.label,
    icon: item.icon === "flag" ? Flag : Ban,
    danger: item.danger,
    keywords: "report block safety abuse",
    run: () => item.onSelect?.(),
  }));
  const share = actions.share;
  const versionHistory = actions.versionHistory;
  return (
    <PageMenuButton
      page={{ ...DEFAULT_PAGE_SETTINGS, id: pageId, createdAt: "", editedAt: null }}
      views={(anchor) =>
        sharedPageMenuViews({
          actions,
          hints: menuHints(),
          extra,
          share: share ? () => share(anchor) : undefined,
          versionHistory: versionHistory ?? undefined,
        })
      }
      size={size}
    />
  );
}
