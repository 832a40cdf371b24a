import { Users } from "lucide-react";
import type { SafetyPerson } from "../../collab/safety/reports";
import { Icon } from "../../ui/kit/Icon";

type Owner = Pick<SafetyPerson, "name" | "handle"> | null;

const ROLE_LABELS: Record<string, string> = {
  owner: "Owner",
  edit: "Can edit",
  comment: "Can comment",
  view: "Can view",
};

/** Who shared the page: their name, else their handle, else a stand-in. */
export function sharedByText(owner: Owner): string {
  return `Shared by ${owner?.name?.trim() || owner?.handle?.trim() || "another user"}`;
}

/** The header's mark of a page shared with the user, with the user's role when known. */
export function SharedPageBadge({ owner, role }: { owner: Owner; role: string | null }) {
  const roleLabel = role ? ROLE_LABELS[role] : undefined;
  return (
    <div
      data-testid="shared-page-badge"
      className="flex min-w-0 flex-1 items-center gap-1.5 px-1 text-sm text-muted-foreground"
    >
      <Icon as={Users} size={14} />
      <span className="truncate">{sharedByText(owner)}</span>
      {roleLabel && (
        <span className="shrink-0 rounded bg-muted px-1.5 py-0.5 text-xs">{roleLabel}</span>
      )}
    </div>
  );
}
