/** A notice asked of the desktop host. */
export interface SystemNotice {
  id: string;
  title: string;
  body: string;
  pageId?: string | null;
  reminder?: { reminderId: string; notificationId: string } | null;
}

/** The arguments of the host's `system_notice_show`. */
export interface NoticeArgs {
  id: string;
  title: string;
  body: string;
  pageId: string | null;
  reminderId?: string;
  notificationId?: string;
}

/** An action pressed on a system notice. */
export interface NoticeAction {
  action: "snooze-hour" | "snooze-tomorrow";
  pageId: string;
  reminderId: string;
  notificationId: string | null;
}

/** White space made single spaces, and text over the limit cut with "…". */
export function clipText(text: string, limit: number): string {
  const flat = text.replace(/\s+/g, " ").trim();
  const chars = Array.from(flat);
  if (chars.length <= limit) return flat;
  return `${chars
    .slice(0, limit - 1)
    .join("")
    .trimEnd()}…`;
}

/** The host arguments of a notice; the reminder ids go only with a page. */
export function noticeArgs(notice: SystemNotice): NoticeArgs {
  const args: NoticeArgs = {
    id: notice.id,
    title: clipText(notice.title, 120) || "Pagewell",
    body: clipText(notice.body, 400),
    pageId: notice.pageId || null,
  };
  if (notice.reminder && args.pageId) {
    args.reminderId = notice.reminder.reminderId;
    args.notificationId = notice.reminder.notificationId;
  }
  return args;
}

/** The snooze an action asks for, or null when it names no page and reminder. */
export function snoozeOfAction(action: NoticeAction): {
  choice: "hour" | "tomorrow";
  target: { pageId: string; reminderId: string; notificationId?: string };
} | null {
  const choice =
    action.action === "snooze-hour"
      ? "hour"
      : action.action === "snooze-tomorrow"
        ? "tomorrow"
        : null;
  if (!choice || !action.pageId || !action.reminderId) return null;
  const target = { pageId: action.pageId, reminderId: action.reminderId };
  return {
    choice,
    target: action.notificationId ? { ...target, notificationId: action.notificationId } : target,
  };
}
