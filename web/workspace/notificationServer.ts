import type { HttpTransport } from "../sync/httpTransport";
import type { PushOutcome, SyncService } from "../sync/syncService";
import type { Unvalidated } from "../platform/values/unvalidated";

/** The server calls of notifications and reminders, so the rest of the transport stays out. */
export interface NotificationServer {
  listNotifications(): Promise<Unvalidated>;
  markNotificationsRead(ids: string[]): Promise<Unvalidated>;
  markAllNotificationsRead(): Promise<Unvalidated>;
  upcomingReminders(): Promise<Unvalidated>;
  snoozeReminder(body: Record<string, unknown>): Promise<Unvalidated>;
  claimReminder(body: Record<string, unknown>): Promise<Unvalidated>;
  /** Pushes a page's changes made here now; "pushed" once the server holds them all. */
  pushPage(pageId: string): Promise<PushOutcome>;
  approveAccess(id: string, role: string): Promise<Unvalidated>;
  denyAccess(id: string): Promise<Unvalidated>;
  acceptInvite(id: string): Promise<Unvalidated>;
  declineInvite(id: string): Promise<void>;
}

/** The notification slice of the session's transport, with the sync service's push of a page. */
export function notificationServerOf(
  transport: HttpTransport,
  sync: Pick<SyncService, "pushNow">,
): NotificationServer {
  return {
    listNotifications: () => transport.listNotifications(),
    markNotificationsRead: (ids) => transport.markNotificationsRead(ids),
    markAllNotificationsRead: () => transport.markAllNotificationsRead(),
    upcomingReminders: () => transport.upcomingReminders(),
    snoozeReminder: (body) => transport.snoozeReminder(body),
    claimReminder: (body) => transport.claimReminder(body),
    pushPage: (pageId) => sync.pushNow(pageId),
    approveAccess: (id, role) => transport.approveAccess(id, role),
    denyAccess: (id) => transport.denyAccess(id),
    acceptInvite: (id) => transport.acceptInvite(id),
    declineInvite: (id) => transport.declineInvite(id),
  };
}
