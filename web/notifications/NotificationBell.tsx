import { Bell } from "lucide-react";
import { badgeText } from "./notificationRecord";
import { useNotifications, useOpenNotifications } from "./NotificationsProvider";

/** The bell with the unread count; opens the notifications panel below itself. */
export function NotificationBell({
  size = 32,
  iconSize = 17,
}: {
  size?: number;
  iconSize?: number;
}) {
  const { unread } = useNotifications();
  const open = useOpenNotifications();
  if (!open) return null;
  const badge = badgeText(unread);
  return (
    <button
      type="button"
      data-testid="notification-bell"
      aria-label={badge ? `Notifications, ${unread} unread` : "Notifications"}
      title="Notifications"
      className="relative flex shrink-0 items-center justify-center rounded-md text-muted-foreground hover:bg-accent"
      style={{ width: size, height: size }}
      onClick={(event) => open(event.currentTarget.getBoundingClientRect())}
    >
      <Bell aria-hidden size={iconSize} />
      {badge && (
        <span
          data-testid="notification-badge"
          className="absolute -right-0.5 -top-0.5 min-w-4 rounded-full bg-destructive px-1 text-center text-[10px] font-semibold leading-4 text-white"
        >
          {badge}
        </span>
      )}
    </button>
  );
}
