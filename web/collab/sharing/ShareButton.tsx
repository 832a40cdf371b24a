import { anchorWithRight } from "./placement";
import { useShare } from "./shareContext";
import { WebSharedMark } from "./WebSharedMark";

/** The page header's "Share" button; a globe marks a page published to the web. */
export function ShareButton({ pageId }: { pageId: string }) {
  const { openShare } = useShare();
  return (
    <button
      type="button"
      data-testid="page-share"
      className="flex h-8 items-center gap-1 rounded-md px-2 text-sm hover:bg-accent"
      onClick={(event) =>
        void anchorWithRight(event.currentTarget).then((anchor) => openShare(pageId, anchor))
      }
    >
      <WebSharedMark pageId={pageId} />
      Share
    </button>
  );
}
