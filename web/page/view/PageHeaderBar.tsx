import { Check, ChevronLeft, ChevronRight, Link as LinkIcon, Lock, Star } from "lucide-react";
import { Fragment, useContext, useEffect, useState, type ReactNode } from "react";
import { useDiscussion } from "../../collab/DiscussionProvider";
import { DiscussionHeaderButtons } from "../../collab/panel/DiscussionHeaderButtons";
import { WIDE_BREAKPOINT } from "../../ui/metrics/breakpoints";
import { useWindowWidth } from "../../ui/metrics/windowQueries";
import { headerItems, type HeaderItem } from "../header/headerItems";
import { SharedPageBadge } from "../header/SharedPageBadge";
import type { SafetyPerson } from "../../collab/safety/reports";
import { ShareButton } from "../../collab/sharing/ShareButton";
import { Breadcrumbs } from "../header/Breadcrumbs";
import { ShellContext } from "../../workspace/frame/shellContext";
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
      className="flex h-8 min-w-8 shrink-0 items-center justify-center gap-1 rounded-md px-1.5 text-sm text-muted-foreground hover:bg-accent disabled:opacity-40 disabled:hover:bg-transparent"
      onClick={onClick}
    >
      {children}
    </button>
  );
}

/** What the header bar does for a page; each action is the workspace's. */
export interface HeaderActions {
  /** Opens a page in the focused pane; as a preview, the tab it replaces is not kept. */
  openPage: (pageId: string, options?: { preview?: boolean }) => void;
  toggleLock: () => void;
  setFavorite: (favorite: boolean) => void;
  copyLink: () => Promise<void>;
}

/** The parts of the bar other surfaces draw: the suggest switch, the share button, the page menu. */
export type HeaderSlots = Partial<Record<HeaderItem, ReactNode>>;

export interface PageHeaderBarProps {
  phone: boolean;
  page: PageEntry | null;
  ancestors: readonly PageEntry[];
  live: boolean;
  /** The page is not the user's own but shared with them, with its owner and role when known. */
  shared: { pageId: string; owner: SafetyPerson | null; role: string | null } | null;
  /** The menu of a page shared with the user (`SharedPageActions`), drawn beside its share button. */
  sharedMenu?: ReactNode;
  /** Who else is on the page. */
  presence: ReactNode;
  daily: { previous: string | null; next: string | null } | null;
  actions: HeaderActions;
  /** The phone's compact title, drawn after the menu button. */
  compactTitle?: ReactNode;
  slots?: HeaderSlots;
}

/** The 48 px bar over a page, drawing the items `headerItems` lists in their order. */
export function PageHeaderBar(props: PageHeaderBarProps) {
  const { phone, page, live, shared, actions, slots = {} } = props;
  const MenuButton = useContext(ShellContext)?.MenuButton;
  const role = useDiscussion()?.role ?? null;
  const bell = useWindowWidth() < WIDE_BREAKPOINT;
  const inWorkspace = page !== null && live;
  const sharePageId = inWorkspace ? page.id : (shared?.pageId ?? null);
  const items = headerItems({
    phone,
    inWorkspace,
    daily: props.daily !== null,
    edited: page !== null && lastEdited(page) !== null,
    locked: page?.locked ?? false,
    discussion: role === "owner" || role === "edit" || role === "comment",
    bell,
  });
  const builtIn: HeaderSlots = {
    menu: (
      <>
        {MenuButton && <MenuButton />}
        {props.compactTitle}
      </>
    ),
    breadcrumbs:
      !page && shared ? (
        <SharedPageBadge owner={shared.owner} role={shared.role} />
      ) : (
        <Breadcrumbs
          ancestors={props.ancestors}
          page={page}
          // An ancestor opens the way the sidebar and the switcher open a page.
          onOpen={(id) => actions.openPage(id, { preview: true })}
        />
      ),
    daily: props.daily && <DailyNav daily={props.daily} openPage={actions.openPage} />,
    edited: page && <EditedMark page={page} />,
    locked: (
      <BarButton label="Page is locked. Unlock" testId="page-locked" onClick={actions.toggleLock}>
        <Icon as={Lock} size={14} />
        Locked
      </BarButton>
    ),
    presence: (inWorkspace || shared) && props.presence,
    comments: <DiscussionHeaderButtons />,
    share: (
      <>
        {slots.share ?? (sharePageId !== null && <ShareButton pageId={sharePageId} />)}
        {!page && shared && props.sharedMenu}
      </>
    ),
    "copy-link": <CopyLinkButton copyLink={actions.copyLink} />,
    favorite: page && (
      <BarButton
        label={page.favorite ? "Remove from Favorites" : "Add to Favorites"}
        testId="page-favorite"
        onClick={() => actions.setFavorite(!page.favorite)}
      >
        <Icon as={Star} size={16} className={page.favorite ? "fill-current text-amber-500" : ""} />
      </BarButton>
    ),
    // Until the page menu is given, a phone keeps its comments button where the menu goes.
    "page-menu": slots["page-menu"] ?? (phone && <DiscussionHeaderButtons phone />),
    notifications: <NotificationBell size={32} iconSize={16} />,
  };
  const drawn = (item: HeaderItem) =>
    item === "share" || item === "page-menu" ? builtIn[item] : (slots[item] ?? builtIn[item]);
  return (
    <div
      data-testid="page-header"
      className="pgw-page-header flex h-12 shrink-0 items-center gap-1 px-2"
    >
      {items.map((item) => (
        <Fragment key={item}>{drawn(item)}</Fragment>
      ))}
    </div>
  );
}

function DailyNav({
  daily,
  openPage,
}: {
  daily: { previous: string | null; next: string | null };
  openPage: (pageId: string) => void;
}) {
  return (
    <div data-testid="daily-nav" className="flex shrink-0 items-center">
      <BarButton
        label="Previous daily note"
        testId="daily-previous"
        disabled={daily.previous === null}
        onClick={() => daily.previous && openPage(daily.previous)}
      >
        <Icon as={ChevronLeft} size={16} />
      </BarButton>
      <BarButton
        label="Next daily note"
        testId="daily-next"
        disabled={daily.next === null}
        onClick={() => daily.next && openPage(daily.next)}
      >
        <Icon as={ChevronRight} size={16} />
      </BarButton>
    </div>
  );
}

function EditedMark({ page }: { page: PageEntry }) {
  const now = useNow(EDITED_REFRESH_MS);
  const edited = lastEdited(page);
  if (!edited) return null;
  return (
    <span
      data-testid="page-edited"
      title={`Last edited ${longTime(edited, now)}`}
      className="pgw-header-label shrink-0 px-1.5 text-sm text-muted-foreground"
    >
      Edited {relativeTime(edited, now)}
    </span>
  );
}

function CopyLinkButton({ copyLink }: { copyLink: () => Promise<void> }) {
  const [copied, setCopied] = useState(false);
  useEffect(() => {
    if (!copied) return;
    const timer = setTimeout(() => setCopied(false), LINK_COPIED_MS);
    return () => clearTimeout(timer);
  }, [copied]);
  return (
    <BarButton
      label={copied ? "Link copied" : "Copy link"}
      testId={copied ? "page-link-copied" : "page-copy-link"}
      onClick={() =>
        void copyLink().then(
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
  );
}
