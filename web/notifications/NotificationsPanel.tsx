import { useEffect, useState, useSyncExternalStore } from "react";
import { CenteredSpinner } from "../account/screens/Spinner";
import { relativeTime } from "../workspace/timeLabels";
import { cn } from "../ui/kit/cn";
import { NotificationRow } from "./NotificationRow";
import type { NotificationServer } from "./notificationServer";
import type { NotificationsStore } from "./notificationsStore";
import { UpcomingReminders } from "./UpcomingReminders";

/** The panel's tabs: every notification, or the reminders still to come. */
export type PanelTab = "all" | "upcoming";

const WIDTH = 380;
const MARGIN = 8;

/** The bell's panel: the notifications with their answers, and the upcoming reminders. */
export function NotificationsPanel({
  store,
  server,
  anchor,
  initialTab,
  reminders,
  onOpenPage,
  onClose,
}: {
  store: NotificationsStore;
  server: NotificationServer;
  anchor: DOMRect;
  initialTab: PanelTab;
  reminders: boolean;
  onOpenPage: (pageId: string) => void;
  onClose: () => void;
}) {
  const state = useSyncExternalStore(store.subscribe.bind(store), () => store.get());
  const [tab, setTab] = useState<PanelTab>(reminders ? initialTab : "all");
  useEffect(() => store.refresh(), [store]);
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => event.key === "Escape" && onClose();
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [onClose]);
  const left = Math.max(MARGIN, Math.min(anchor.left, window.innerWidth - WIDTH - MARGIN));
  const top = anchor.bottom + 4;
  const listHeight = Math.min(560, window.innerHeight - 120);
  const now = new Date();
  return (
    <div className="fixed inset-0 z-50" onMouseDown={onClose}>
      <div
        role="dialog"
        aria-label="Notifications"
        data-testid="notifications-panel"
        className="absolute flex flex-col overflow-hidden rounded-lg border border-border bg-popover text-popover-foreground shadow-lg"
        style={{ left, top, width: Math.min(WIDTH, window.innerWidth - 2 * MARGIN) }}
        onMouseDown={(event) => event.stopPropagation()}
      >
        <div className="flex items-center gap-1 border-b border-border px-3 py-2">
          {reminders ? (
            <div role="tablist" className="flex gap-1">
              {(["all", "upcoming"] as const).map((id) => (
                <button
                  key={id}
                  type="button"
                  role="tab"
                  aria-selected={tab === id}
                  className={cn(
                    "rounded-md px-2 py-1 text-sm font-medium",
                    tab === id
                      ? "bg-accent text-foreground"
                      : "text-muted-foreground hover:bg-accent",
                  )}
                  onClick={() => setTab(id)}
                >
                  {id === "all" ? "Notifications" : "Upcoming"}
                  {id === "upcoming" && (
                    <span className="ml-1 rounded bg-secondary px-1 text-[10px] uppercase">
                      Beta
                    </span>
                  )}
                </button>
              ))}
            </div>
          ) : (
            <h2 className="text-sm font-semibold">Notifications</h2>
          )}
          {tab === "all" && (
            <button
              type="button"
              data-testid="notifications-mark-all"
              className="ml-auto rounded-md px-2 py-1 text-sm text-muted-foreground hover:bg-accent disabled:opacity-50"
              disabled={state.unread === 0}
              onClick={() => store.markAllRead()}
            >
              Mark all read
            </button>
          )}
        </div>
        <div className="overflow-y-auto" style={{ maxHeight: listHeight }}>
          {tab === "upcoming" ? (
            <UpcomingReminders
              server={server}
              store={store}
              onOpen={(pageId) => {
                onClose();
                onOpenPage(pageId);
              }}
            />
          ) : !state.loaded ? (
            <div className="py-8">
              <CenteredSpinner />
            </div>
          ) : state.items.length === 0 ? (
            <p className="px-4 py-8 text-center text-sm text-muted-foreground">
              Nothing yet. Mentions, replies and requests show here.
            </p>
          ) : (
            <ul>
              {state.items.map((item) => (
                <NotificationRow
                  key={item.id}
                  item={item}
                  store={store}
                  server={server}
                  reminders={reminders}
                  time={relativeTime(item.createdAt, now)}
                  onOpenPage={onOpenPage}
                  onClose={onClose}
                />
              ))}
            </ul>
          )}
        </div>
      </div>
    </div>
  );
}
