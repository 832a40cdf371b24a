import { initials, presenceColor } from "../presence";

/** A 28 pt round badge in the person's colour with the initials of their name. */
export function PersonAvatar({
  user,
  dim = false,
}: {
  user: { id: string; name?: string | null; handle?: string | null };
  dim?: boolean;
}) {
  const label = user.name?.trim() || user.handle?.trim() || "Someone";
  return (
    <span
      aria-hidden
      className="flex size-7 shrink-0 items-center justify-center rounded-full text-[11px] font-semibold text-white"
      style={{ backgroundColor: presenceColor(user.id), opacity: dim ? 0.5 : 1 }}
    >
      {initials(label)}
    </span>
  );
}
