import { presenceAvatars, type PresenceAvatar } from "../../collab/presence";
import { useWorkspace } from "../../workspace/workspaceContext";
import { presenceSlots, WIDE_MAX_AVATARS } from "./presenceSlots";
import { usePresence } from "./usePresence";

/** How far each avatar slides under the one before it. */
const AVATAR_OVERLAP_PX = 6;

const CIRCLE =
  "flex h-6 w-6 shrink-0 select-none items-center justify-center rounded-full text-[10px] font-semibold ring-2 ring-background";

/** The people on a page right now, other than this device, as a row of avatars. */
export function PresenceAvatars({
  pageId,
  max = WIDE_MAX_AVATARS,
}: {
  pageId: string;
  max?: number;
}) {
  const { live, userId } = useWorkspace();
  const peers = usePresence(live, pageId);
  return <AvatarStack avatars={presenceAvatars(peers, userId)} max={max} />;
}

/** Overlapping initials circles in each person's colour, then "+N" for the ones left out. */
export function AvatarStack({ avatars, max }: { avatars: readonly PresenceAvatar[]; max: number }) {
  if (avatars.length === 0) return null;
  const { shown, rest } = presenceSlots(avatars, max);
  const label = `Also here: ${avatars.map((avatar) => avatar.label).join(", ")}`;
  const overlap = (index: number) => (index === 0 ? undefined : -AVATAR_OVERLAP_PX);
  // The group's label names everyone; the circles themselves are only drawn.
  return (
    <div role="group" aria-label={label} title={label} className="flex items-center px-1">
      {shown.map((avatar, index) => (
        <span
          key={avatar.conn}
          aria-hidden="true"
          className={`${CIRCLE} text-white`}
          style={{ backgroundColor: avatar.color, marginLeft: overlap(index) }}
        >
          {avatar.initials}
        </span>
      ))}
      {rest > 0 && (
        <span
          aria-hidden="true"
          className={`${CIRCLE} bg-muted text-muted-foreground`}
          style={{ marginLeft: overlap(shown.length) }}
        >
          +{rest}
        </span>
      )}
    </div>
  );
}
