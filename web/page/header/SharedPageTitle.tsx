import type { SharedPage } from "../../sync/sharedTree";

function text(value: unknown): string {
  return typeof value === "string" ? value : "";
}

/** The read-only title of a page shared with the user: its emoji and trimmed title. */
export function SharedPageTitle({ page }: { page: SharedPage }) {
  const icon = text(page.icon);
  return (
    <h1
      data-testid="page-title-input"
      className="flex items-baseline gap-3 text-[36px] font-bold leading-tight text-foreground"
    >
      {icon !== "" && (
        <span aria-hidden="true" data-testid="shared-page-icon">
          {icon}
        </span>
      )}
      <span className="min-w-0 break-words">{text(page.title).trim() || "Untitled"}</span>
    </h1>
  );
}
