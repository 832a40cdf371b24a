import { Check, ChevronLeft, ChevronRight, Link as LinkIcon, Lock, Star } from "lucide-react";
import { useContext, useEffect, useState, type ReactNode } from "react";
import type { SafetyPerson } from "../../collab/safety/reports";
import { SharedPageMenu } from "../../collab/safety/SharedPageMenu";
import { Breadcrumbs } from "../header/Breadcrumbs";
import { ShellContext } from "../../shell/app/shellContext";
import { Icon } from "../../ui/kit/Icon";
import { IconSwap } from "../../ui/motion/IconSwap";
import type { PageEntry } from "../../workspace/pages";
import { lastEdited, longTime, relativeTime } from "../../workspace/timeLabels";
import { NotificationBell } from "../../notifications/NotificationBell";

/** How often "Edited" reads the clock again. */
export const EDITED_REFRESH_MS = 30_000;
/** How long the copy-link button shows its check mark. */
export const LINK_COPIED_MS = 1500;

/** The ancestors of a page, outermost first. */
export function ancestorsOf(pages: readonly PageEntry[], page: PageEntry): PageEntry[] {
  const byId = new Map(pages.map((entry) => [entry.id, entry]));
  const chain: PageEntry[] = [];
  const seen = new Set([page.id]);
  for (let id = page.parentId; id !== null && !seen.has(id);) {
    const parent = byId.get(id);
    if (!parent) break;
    seen.add(id);
    chain.unshift(parent);
    id = parent.parentId;
  }
  return chain;
}

function useNow(intervalMs: number): Date {
  const [now, setNow] = useState(() => new Date());
  useEffect(() => {
    const timer = setInterval(() => setNow(new Date()), intervalMs);
    return () => clearInterval(timer);
  }, [intervalMs]);
  return now;
}

function BarButton({
  label,
  testId,
  disabled,
  onClick,
  children,
}: {
  label: string;
  testId: string;
  disabled?: boolean;
  onClick: () => void;
  children: ReactNode;
}) {
  return (
    <button
      type="button"
      aria-label={label}
      title={label}
      data-testid={testId}
      disabled={disabled}
      className="flex h-8 min-w-8 items-center justify-center gap-1 rounded-md px-1.5 text-sm text-muted-foreground hover:bg-accent disabled:opacity-40 disabled:hover:bg-transparent"
      onClick={onClick}
    >
      {children}
    </button>
  );
}

/** What the header bar does for a page; each action is the workspace's. */
export interface HeaderActions {
  openPage: (pageId: string) => void;
  toggleLock: () => void;
  setFavorite: (favorite: boolean) => void;
  copyLink: () => Promise<void>;
}

/** The 48 px bar over a page: breadcrumbs, then the actions of an own page or of a shared one. */
export function PageHeaderBar({
  page,
  ancestors,
  live,
  shared,
  presence,
  daily,
  actions,
  menu,
}: {
  page: PageEntry | null;
  ancestors: readonly PageEntry[];
  live: boolean;
  /** The page is not the user's own but shared with them, with its owner when known. */
  shared: { pageId: string; owner: SafetyPerson | null } | null;
  /** Who else is on the page, shown among the actions. */
  presence: ReactNode;
  daily: { previous: string | null; next: string | null } | null;
  actions: HeaderActions;
  /** The page menu's button, last in the bar. */
  menu?: ReactNode;
}) {
  const shell = useContext(ShellContext);
  const MenuButton = shell?.MenuButton;
  return (
    <div data-testid="page-header" className="flex h-12 shrink-0 items-center gap-1 px-2">
      {MenuButton && <MenuButton />}
      <Breadcrumbs ancestors={ancestors} page={page} onOpen={actions.openPage} />
      {page && live && (
        <PageActions page={page} daily={daily} presence={presence} actions={actions} />
      )}
      {page && live && menu}
      {!page && shared && (
        <div className="flex shrink-0 items-center gap-0.5">
          {presence}
          <SharedPageMenu pageId={shared.pageId} owner={shared.owner} />
        </div>
      )}
    </div>
  );
}

function PageActions({
  page,
  daily,
  presence,
  actions,
}: {
  page: PageEntry;
  daily: { previous: string | null; next: string | null } | null;
  presence: ReactNode;
  actions: HeaderActions;
}) {
  const now = useNow(EDITED_REFRESH_MS);
  const [copied, setCopied] = useState(false);
  useEffect(() => {
    if (!copied) return;
    const timer = setTimeout(() => setCopied(false), LINK_COPIED_MS);
    return () => clearTimeout(timer);
  }, [copied]);
  const edited = lastEdited(page);
  return (
    <div className="flex shrink-0 items-center gap-0.5">
      {daily && (
        <div data-testid="daily-nav" className="flex items-center">
          <BarButton
            label="Previous daily note"
            testId="daily-previous"
            disabled={daily.previous === null}
            onClick={() => daily.previous && actions.openPage(daily.previous)}
          >
            <Icon as={ChevronLeft} size={16} />
          </BarButton>
          <BarButton
            label="Next daily note"
            testId="daily-next"
            disabled={daily.next === null}
            onClick={() => daily.next && actions.openPage(daily.next)}
          >
            <Icon as={ChevronRight} size={16} />
          </BarButton>
        </div>
      )}
      {edited && (
        <span
          data-testid="page-edited"
          title={`Last edited ${longTime(edited, now)}`}
          className="px-1.5 text-sm text-muted-foreground"
        >
          Edited {relativeTime(edited, now)}
        </span>
      )}
      {page.locked && (
        <BarButton label="Page is locked. Unlock" testId="page-locked" onClick={actions.toggleLock}>
          <Icon as={Lock} size={14} />
          Locked
        </BarButton>
      )}
      {presence}
      <BarButton
        label={copied ? "Link copied" : "Copy link"}
        testId={copied ? "page-link-copied" : "page-copy-link"}
        onClick={() =>
          void actions.copyLink().then(
            () => setCopied(true),
            () => undefined,
          )
        }
      >
        <IconSwap
          showSecond={copied}
          size={16}
          first={<Icon as={LinkIcon} size={16} />}
          second={<Icon as={Check} size={16} />}
        />
      </BarButton>
      <BarButton
        label={page.favorite ? "Remove from Favorites" : "Add to Favorites"}
        testId="page-favorite"
        onClick={() => actions.setFavorite(!page.favorite)}
      >
        <Icon as={Star} size={16} className={page.favorite ? "fill-current text-amber-500" : ""} />
      </BarButton>
      <NotificationBell size={32} iconSize={16} />
    </div>
  );
}
