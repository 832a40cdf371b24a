import type { PageEntry } from "./pages";
import { pageSections } from "./pageSections";
import { DEFAULT_SECTION_ID } from "./sections";
import { effectiveParents, trashedIds } from "./tree";

function newest(pages: readonly PageEntry[]): PageEntry | null {
  let best: PageEntry | null = null;
  for (const page of pages) {
    if (
      !best ||
      page.createdAt > best.createdAt ||
      (page.createdAt === best.createdAt && page.id > best.id)
    ) {
      best = page;
    }
  }
  return best;
}

function candidateAmong(
  pages: readonly PageEntry[],
  all: readonly PageEntry[],
  parentId: string | null,
): string | null {
  const parents = effectiveParents(all);
  const trashed = trashedIds(all);
  const page = newest(
    pages.filter((p) => !trashed.has(p.id) && (parents.get(p.id) ?? null) === parentId),
  );
  return page && page.title.trim() === "" ? page.id : null;
}

/** The newest live child of the parent when its title is blank: a page the user started and left empty. */
export function reuseCandidate(
  pages: readonly PageEntry[],
  parentId: string | null,
): string | null {
  return candidateAmong(pages, pages, parentId);
}

/** The blank top-level candidate of a section (the default one when the given section does not exist). */
export function sectionReuseCandidate(
  pages: readonly PageEntry[],
  sectionIds: ReadonlySet<string>,
  sectionId: string | null | undefined,
): string | null {
  const wanted = sectionId && sectionIds.has(sectionId) ? sectionId : DEFAULT_SECTION_ID;
  const ofPage = pageSections(pages, sectionIds);
  const inSection = pages.filter((page) => (ofPage.get(page.id) ?? DEFAULT_SECTION_ID) === wanted);
  return candidateAmong(inSection, pages, null);
}
