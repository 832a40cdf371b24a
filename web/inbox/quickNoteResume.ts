import type { PageEntry } from "../workspace/pages";

/** What deciding on the quick note to resume reads. */
export interface ResumeInput {
  resume: boolean;
  fresh: boolean;
  lastId: string | null;
  pages: readonly Pick<PageEntry, "id" | "kind" | "deletedAt" | "title">[];
}

function resumedPage(input: ResumeInput) {
  if (!input.resume || input.fresh || input.lastId === null) return null;
  const page = input.pages.find((candidate) => candidate.id === input.lastId);
  if (!page || page.kind !== null || page.deletedAt) return null;
  return page;
}

/** The last quick note when it may be opened again, else null. */
export function resumePageId(input: ResumeInput): string | null {
  return resumedPage(input)?.id ?? null;
}

/** The title of the quick note that would be resumed, "Untitled" when blank, else null. */
export function resumeTitle(input: ResumeInput): string | null {
  const page = resumedPage(input);
  if (!page) return null;
  return page.title.replace(/\s+/g, " ").trim() || "Untitled";
}
