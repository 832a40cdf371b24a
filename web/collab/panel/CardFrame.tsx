import type { ReactNode, Ref } from "react";
import { cn } from "../../ui/kit/cn";

/** The frame every discussion card shares: pressing it selects its item. */
export function CardFrame({
  label,
  selected,
  onSelect,
  frameRef,
  className,
  testId = "discussion-card",
  children,
}: {
  label: string;
  selected: boolean;
  onSelect?: () => void;
  frameRef?: Ref<HTMLElement>;
  className?: string;
  testId?: string;
  children: ReactNode;
}) {
  return (
    <section
      ref={frameRef}
      aria-label={label}
      aria-current={selected || undefined}
      data-testid={testId}
      className={cn(
        "flex flex-col gap-3 rounded-lg border p-3 text-foreground",
        selected ? "border-amber-500 bg-amber-500/5 shadow-md" : "border-border bg-background",
        className,
      )}
      onClick={onSelect}
      onFocus={onSelect}
    >
      {children}
    </section>
  );
}

/** A quoted passage: an amber rule at its left, three lines at most. */
export function Quote({ text }: { text: string }) {
  return text ? (
    <blockquote className="pgw-comment-quote pl-2 text-sm text-muted-foreground">{text}</blockquote>
  ) : null;
}

/** Who wrote an item and when: a long name wraps between its words, the time never wraps. */
export function Byline({ name, time }: { name: string; time: string }) {
  return (
    <>
      <span className="min-w-0 break-words font-semibold text-foreground">{name}</span>
      <span className="shrink-0 whitespace-nowrap">{time}</span>
    </>
  );
}
