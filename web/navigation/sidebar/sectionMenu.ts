import type { DialogRequest } from "../../ui/feedback/dialogRequest";
import {
  displaySectionName,
  SECTION_SORTS,
  type Section,
  type SectionSort,
} from "../../workspace/sections";
import type { SidebarMenuEntry } from "./SidebarMenu";

/** What each section order is called. */
export const SORT_LABELS: Record<SectionSort, string> = {
  manual: "Manual",
  alpha: "Alphabetical",
  edited: "Last edited",
};

/** What the section menu's choices do. */
export interface SectionMenuActions {
  newPage: () => void;
  rename: () => void;
  pickIcon: () => void;
  setSort: (sort: SectionSort) => void;
  share: () => void;
  moveBy: (step: -1 | 1) => void;
  newSection: () => void;
  remove: () => void;
}

/**
 * The section menu: the default section can be neither shared nor deleted, and the ends cannot
 * move further.
 */
export function sectionMenuItems(
  section: Section,
  index: number,
  count: number,
  actions: SectionMenuActions,
): SidebarMenuEntry[] {
  const items: SidebarMenuEntry[] = [
    { id: "new-page", label: "New page", onSelect: actions.newPage },
    { id: "rename", label: "Rename\u2026", onSelect: actions.rename },
    { id: "icon", label: section.icon ? "Change icon" : "Add icon", onSelect: actions.pickIcon },
    {
      kind: "submenu",
      id: "sort",
      label: "Sort",
      hint: SORT_LABELS[section.sort],
      items: SECTION_SORTS.map((sort) => ({
        id: `sort-${sort}`,
        label: SORT_LABELS[sort],
        checked: section.sort === sort,
        onSelect: () => actions.setSort(sort),
      })),
    },
  ];
  if (!section.isDefault)
    items.push({ id: "share", label: "Share section\u2026", onSelect: actions.share });
  items.push({ kind: "separator", id: "before-moves" });
  if (index > 0)
    items.push({ id: "move-up", label: "Move section up", onSelect: () => actions.moveBy(-1) });
  if (index < count - 1)
    items.push({ id: "move-down", label: "Move section down", onSelect: () => actions.moveBy(1) });
  items.push({ id: "new-section", label: "New section\u2026", onSelect: actions.newSection });
  if (!section.isDefault)
    items.push(
      { kind: "separator", id: "before-delete" },
      { id: "delete", label: "Delete section", danger: true, onSelect: actions.remove },
    );
  return items;
}

/** The delete confirmation; only a section with pages offers to trash them instead. */
export function deleteSectionRequest(
  section: Section,
  pageCount: number,
  defaultSectionName: string,
): DialogRequest {
  const name = displaySectionName(section);
  const access = "People you shared the section with lose access.";
  return {
    title: `Delete section \u201C${name}\u201D?`,
    body: pageCount > 0 ? `Its pages move to \u201C${defaultSectionName}\u201D. ${access}` : access,
    destructive: true,
    confirmLabel: "Delete section",
    confirmTestID: "delete-section-confirm",
    ...(pageCount > 0
      ? {
          checkbox: {
            label: "Move its pages to the Trash instead",
            testID: "delete-section-trash",
          },
        }
      : {}),
  };
}
