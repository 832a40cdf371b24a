import { ChevronRight } from "lucide-react";

/** A disclosure chevron that turns down when open. */
export function TreeChevron({ open, size = 14 }: { open: boolean; size?: number }) {
  return (
    <span
      className="pgw-tree-chevron inline-flex"
      style={{ transform: open ? "rotate(90deg)" : "rotate(0deg)" }}
    >
      <ChevronRight size={size} aria-hidden className="text-muted-foreground" />
    </span>
  );
}
