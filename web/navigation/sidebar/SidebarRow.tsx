import type { LucideIcon } from "lucide-react";
import type { ReactNode } from "react";
import { useTree } from "./treeContext";

/** A fixed row of the sidebar: an icon, a label, an optional hint, marked while its screen shows. */
export function SidebarRow({
  testId,
  icon: RowIcon,
  label,
  hint,
  badge,
  marked = false,
  onPress,
}: {
  testId: string;
  icon: LucideIcon;
  label: string;
  hint?: string;
  badge?: ReactNode;
  marked?: boolean;
  onPress: () => void;
}) {
  const { metrics } = useTree();
  return (
    <li>
      <button
        type="button"
        data-testid={testId}
        aria-current={marked ? "page" : undefined}
        className={
          "mx-1 flex w-[calc(100%-0.5rem)] items-center gap-2 rounded-md px-2 text-left " +
          (marked ? "bg-accent text-accent-foreground" : "hover:bg-accent/60")
        }
        style={{ minHeight: metrics.rowMinHeight, fontSize: metrics.rowFont }}
        onClick={onPress}
      >
        <RowIcon aria-hidden size={metrics.smallIcon} className="shrink-0 text-muted-foreground" />
        <span className="truncate">{label}</span>
        {badge}
        {hint && (
          <span
            className="ml-auto shrink-0 text-muted-foreground"
            style={{ fontSize: metrics.hintFont }}
          >
            {hint}
          </span>
        )}
      </button>
    </li>
  );
}
