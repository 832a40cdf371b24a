import type { PageEntry } from "../../workspace/pages";

/** How close to the scroll top the title's bottom must be before the bar shows it. */
const COMPACT_SLACK_PX = 4;

/** Whether the title has scrolled out of view, so the phone bar shows it instead. */
export function compactTitleShown(titleBottom: number, containerTop: number): boolean {
  return titleBottom - containerTop <= COMPACT_SLACK_PX;
}

/** The phone bar's small title: icon, title and where the page lives; pressing it scrolls up. */
export function CompactTitle({
  shown,
  icon,
  title,
  subtitle,
  onScrollTop,
}: {
  shown: boolean;
  icon: string | null;
  title: string;
  subtitle: string;
  onScrollTop: () => void;
}) {
  const text = title || "Untitled";
  return (
    <button
      type="button"
      data-testid="compact-title"
      aria-label={`${text}. Scroll to the top`}
      aria-hidden={!shown}
      tabIndex={shown ? 0 : -1}
      className="pgw-compact-title flex min-w-0 flex-1 items-center gap-2 text-left"
      data-shown={shown ? "true" : "false"}
      onClick={onScrollTop}
    >
      {icon && <span className="text-lg leading-none">{icon}</span>}
      <span className="flex min-w-0 flex-col">
        <span data-testid="compact-title-text" className="truncate text-sm font-medium">
          {text}
        </span>
        {subtitle && (
          <span
            data-testid="compact-title-subtitle"
            className="truncate text-xs text-muted-foreground"
          >
            {subtitle}
          </span>
        )}
      </span>
    </button>
  );
}

/** The line under the compact title: the parent page's title, else the section's name. */
export function compactSubtitle(
  parent: Pick<PageEntry, "title"> | null,
  sectionName: string | null,
): string {
  if (parent) return parent.title || "Untitled";
  return sectionName ?? "";
}
