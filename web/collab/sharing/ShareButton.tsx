import { Globe } from "lucide-react";
import { Icon } from "../../ui/kit/Icon";
import { anchorWithRight } from "./placement";
import { useShare } from "./shareContext";

/** The page header's "Share" button; a globe marks a page published to the web. */
export function ShareButton({ pageId }: { pageId: string }) {
  const { openShare, sharedIds } = useShare();
  return (
    <button
      type="button"
      data-testid="page-share"
      className="flex h-8 items-center gap-1 rounded-md px-2 text-sm hover:bg-accent"
      onClick={(event) =>
        void anchorWithRight(event.currentTarget).then((anchor) => openShare(pageId, anchor))
      }
    >
      {sharedIds.has(pageId) && <Icon as={Globe} size={14} aria-label="Shared to web" />}
      Share
    </button>
  );
}
