import { cn } from "../../ui/kit/cn";
import { CURRENT_ID } from "./historyState";
import {
  MINUS,
  absoluteTime,
  authorsLabel,
  changeLabel,
  clockTime,
  groupVersions,
  relativeTime,
} from "./versionLabels";
import type { CurrentState, VersionSummary } from "./versionRecords";

const BADGES = { restore: "Before restore", deletion: "Before deletion" } as const;

/** A change label with its "+" word green and its "−" word red. */
function ChangeText({ label }: { label: string }) {
  return (
    <span className="text-muted-foreground">
      {label.split(" ").map((word, index) => (
        <span
          key={index}
          className={cn(
            word.startsWith("+") && "text-green-700 dark:text-green-400",
            word.startsWith(MINUS) && "text-red-700 dark:text-red-400",
          )}
        >
          {index > 0 ? " " : ""}
          {word}
        </span>
      ))}
    </span>
  );
}

function Row({
  id,
  selected,
  label,
  onSelect,
  children,
}: {
  id: string;
  selected: boolean;
  label: string;
  onSelect: (id: string) => void;
  children: React.ReactNode;
}) {
  return (
    <button
      type="button"
      role="option"
      aria-selected={selected}
      aria-label={label}
      data-testid={`version-row-${id}`}
      onClick={() => onSelect(id)}
      className={cn(
        "flex w-full flex-col gap-0.5 rounded-lg px-3 py-2 text-left text-sm outline-none focus-visible:ring-2 focus-visible:ring-ring/50",
        selected ? "bg-accent text-accent-foreground" : "hover:bg-accent/60",
      )}
    >
      {children}
    </button>
  );
}

/** The rows of the history: the present state, then the versions grouped by day. */
export function VersionRows({
  versions,
  current,
  selected,
  now,
  onSelect,
}: {
  versions: VersionSummary[];
  current: CurrentState | null;
  selected: string | null;
  now: Date;
  onSelect: (id: string) => void;
}) {
  return (
    <div role="listbox" aria-label="Versions" className="flex flex-col gap-1">
      {current && (
        <Row
          id={CURRENT_ID}
          selected={selected === CURRENT_ID}
          label="Current version"
          onSelect={onSelect}
        >
          <span className="flex items-center gap-2 font-medium text-foreground">
            <span className="size-2 rounded-full bg-green-500" aria-hidden />
            Current version
          </span>
          <span className="text-xs text-muted-foreground">
            Edited {relativeTime(new Date(current.updatedAt), now).toLowerCase()}
            {authorsLabel(current.authors) && ` · ${authorsLabel(current.authors)}`}
          </span>
          {!current.saved && changeLabel(current.changes, current.titleChanged) && (
            <span className="text-xs">
              <ChangeText label={changeLabel(current.changes, current.titleChanged)} />
            </span>
          )}
        </Row>
      )}
      {groupVersions(versions, now).map((group) => (
        <div key={group.label + group.versions[0]!.id} className="flex flex-col gap-1">
          <div className="px-3 pb-0.5 pt-3 text-xs font-semibold uppercase tracking-wide text-muted-foreground">
            {group.label}
          </div>
          {group.versions.map((version) => {
            const date = new Date(version.createdAt);
            const badge = version.reason ? BADGES[version.reason] : null;
            const authors = authorsLabel(version.authors);
            const change = changeLabel(version.changes, version.titleChanged);
            return (
              <Row
                key={version.id}
                id={version.id}
                selected={selected === version.id}
                label={badge ? `${absoluteTime(date)}, ${badge}` : absoluteTime(date)}
                onSelect={onSelect}
              >
                <span className="flex flex-wrap items-center gap-x-2 gap-y-1">
                  <span className="font-medium text-foreground">{clockTime(date)}</span>
                  <span className="text-xs text-muted-foreground">{relativeTime(date, now)}</span>
                  {badge && (
                    <span className="rounded-full border border-border px-1.5 py-px text-[11px] text-muted-foreground">
                      {badge}
                    </span>
                  )}
                </span>
                {(authors || change) && (
                  <span className="text-xs text-muted-foreground">
                    {authors}
                    {authors && change && " · "}
                    {change && <ChangeText label={change} />}
                  </span>
                )}
                {version.preview && (
                  <span className="line-clamp-2 text-xs text-muted-foreground/90">
                    {version.preview}
                  </span>
                )}
              </Row>
            );
          })}
        </div>
      ))}
    </div>
  );
}
