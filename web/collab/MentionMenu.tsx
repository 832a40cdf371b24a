import { AtSign } from "lucide-react";
import { Icon } from "../ui/kit/Icon";
import { cn } from "../ui/kit/cn";
import { inviteLabel, type MentionRow } from "./mentionRows";
import { displayName } from "./mentions";
import { initials, presenceColor } from "./presence";

/** The "@" menu of the page and of the comment composer. */
export function MentionMenu({
  rows,
  highlighted,
  onPick,
  onHighlight,
  className,
}: {
  rows: readonly MentionRow[];
  highlighted: number;
  onPick: (row: MentionRow) => void;
  onHighlight: (index: number) => void;
  className?: string;
}) {
  return (
    <ul
      role="listbox"
      aria-label="Mention someone"
      data-testid="mention-menu"
      className={cn(
        "z-50 max-h-72 w-64 overflow-y-auto rounded-lg border border-border bg-popover p-1 text-popover-foreground shadow-lg",
        className,
      )}
      // The input keeps the focus, so typing goes on while the menu shows.
      onMouseDown={(event) => event.preventDefault()}
    >
      {rows.map((row, index) => (
        <li
          key={row.kind === "person" ? row.person.id : "invite"}
          role="option"
          aria-selected={index === highlighted}
          className={cn(
            "flex cursor-pointer items-center gap-2 rounded-md px-2 py-1.5 text-sm",
            index === highlighted && "bg-accent text-accent-foreground",
          )}
          onMouseMove={() => index !== highlighted && onHighlight(index)}
          onClick={() => onPick(row)}
        >
          {row.kind === "person" ? (
            <PersonRow person={row.person} />
          ) : (
            <InviteRow query={row.query} />
          )}
        </li>
      ))}
    </ul>
  );
}

function PersonRow({ person }: { person: { id: string; name: string; handle: string | null } }) {
  const shown = person.name.trim() || person.handle || "";
  return (
    <>
      <span
        aria-hidden
        className="flex h-6 w-6 shrink-0 items-center justify-center rounded-full text-[10px] font-semibold text-white"
        style={{ background: presenceColor(person.id) }}
      >
        {initials(shown)}
      </span>
      <span className="min-w-0 flex-1 truncate">{displayName(person)}</span>
      {person.handle && (
        <span className="shrink-0 text-xs text-muted-foreground">@{person.handle}</span>
      )}
    </>
  );
}

function InviteRow({ query }: { query: string }) {
  return (
    <>
      <span className="flex h-6 w-6 shrink-0 items-center justify-center rounded-full bg-muted">
        <Icon as={AtSign} size={14} />
      </span>
      <span className="min-w-0 flex-1 truncate">{inviteLabel(query)}</span>
    </>
  );
}
