import {
  ArrowLeftRight,
  CalendarClock,
  ChevronLeft,
  ChevronRight,
  Copy,
  FilePlus,
  History,
  LayoutTemplate,
  Link,
  Lock,
  PenTool,
  Search,
  Star,
  Trash2,
  Unlock,
  MoveHorizontal,
} from "lucide-react";
import type { Command } from "../../workspace/commands/commandTypes";
import type { PageEntry } from "../../workspace/pages";
import type { PageActions } from "./pageActionTypes";

/** The reason a locked page makes no sub-page. */
export const UNLOCK_FIRST = "Unlock the page first";
export const NO_EARLIER_DAY = "No earlier daily note";
export const NO_LATER_DAY = "No later daily note";

const copyLinkCommand = (run: () => Promise<void>): Command => ({
  id: "page.copyLink",
  scope: "page",
  label: "Copy link",
  icon: Link,
  keywords: "url share",
  shortcut: "page.copyLink",
  common: 3,
  run,
});

const findCommand = (run: () => void): Command => ({
  id: "page.find",
  scope: "page",
  label: "Find in page",
  icon: Search,
  keywords: "search text match",
  shortcut: "page.find",
  run,
});

const versionHistoryCommand = (run: () => void): Command => ({
  id: "page.versionHistory",
  scope: "page",
  label: "Version history",
  icon: History,
  keywords: "versions restore revisions snapshots older backup",
  run,
});

/**
 * The palette's commands for a page someone shared with the user: those of its menu, so a reader
 * finds and copies its link, and an editor also opens its version history.
 */
export function sharedPageCommandList(actions: {
  copyLink: () => Promise<void>;
  find: () => void;
  versionHistory: (() => void) | null;
}): Command[] {
  const list = [copyLinkCommand(actions.copyLink), findCommand(actions.find)];
  if (actions.versionHistory) list.push(versionHistoryCommand(actions.versionHistory));
  return list;
}

/** The palette's commands for the open page, in their fixed order. */
export function pageCommandList(
  page: Pick<PageEntry, "locked" | "fullWidth" | "favorite" | "template">,
  actions: PageActions,
  more: { newSubPage: () => void; setFavorite: (favorite: boolean) => void },
): Command[] {
  const list: (Command | false)[] = [
    {
      id: "page.newSubPage",
      scope: "page",
      label: "New sub-page",
      icon: FilePlus,
      keywords: "add child page create nested",
      ...(page.locked ? { disabled: UNLOCK_FIRST } : {}),
      run: more.newSubPage,
    },
    {
      id: "page.duplicate",
      scope: "page",
      label: "Duplicate",
      icon: Copy,
      keywords: "copy clone page",
      shortcut: "page.duplicate",
      common: 1,
      run: actions.duplicate,
    },
    {
      id: "page.move",
      scope: "page",
      label: "Move to",
      icon: ArrowLeftRight,
      keywords: "parent nest page",
      shortcut: "page.move",
      common: 2,
      run: actions.moveTo,
    },
    copyLinkCommand(actions.copyLink),
    findCommand(actions.find),
    versionHistoryCommand(actions.versionHistory),
    actions.canInkView && {
      id: "page.inkView",
      scope: "page",
      label: "Ink view",
      icon: PenTool,
      keywords: "handwriting pen pencil draw annotate ink stylus",
      beta: "inkView",
      run: actions.inkView,
    },
    {
      id: "page.lock",
      scope: "page",
      label: page.locked ? "Unlock page" : "Lock page",
      icon: page.locked ? Unlock : Lock,
      keywords: "read only protect edit",
      run: actions.toggleLock,
    },
    {
      id: "page.fullWidth",
      scope: "page",
      label: "Full width",
      icon: MoveHorizontal,
      keywords: "wide layout appearance",
      checked: page.fullWidth,
      run: () => actions.setSettings({ fullWidth: !page.fullWidth }),
    },
    {
      id: "page.favorite",
      scope: "page",
      label: page.favorite ? "Remove from Favorites" : "Add to Favorites",
      icon: Star,
      keywords: "star favourite",
      run: () => more.setFavorite(!page.favorite),
    },
    actions.canTemplate && {
      id: "page.template",
      scope: "page",
      label: page.template ? "Stop using as template" : "Use as template",
      icon: LayoutTemplate,
      keywords: "template reuse blueprint",
      beta: "templates",
      run: actions.toggleTemplate,
    },
    actions.canDailyTemplate && {
      id: "page.dailyTemplate",
      scope: "page",
      label: actions.isDailyTemplate ? "Stop using for daily notes" : "Use for daily notes",
      icon: CalendarClock,
      keywords: "daily note template journal",
      beta: "dailyNote",
      ...(actions.dailyTemplateBlocked ? { disabled: actions.dailyTemplateBlocked } : {}),
      run: actions.toggleDailyTemplate,
    },
    actions.isDailyNote && {
      id: "page.previousDay",
      scope: "page",
      label: "Previous daily note",
      icon: ChevronLeft,
      keywords: "yesterday day before journal",
      beta: "dailyNote",
      ...(actions.previousDayId === null ? { disabled: NO_EARLIER_DAY } : {}),
      run: actions.openPreviousDay,
    },
    actions.isDailyNote && {
      id: "page.nextDay",
      scope: "page",
      label: "Next daily note",
      icon: ChevronRight,
      keywords: "tomorrow day after journal",
      beta: "dailyNote",
      ...(actions.nextDayId === null ? { disabled: NO_LATER_DAY } : {}),
      run: actions.openNextDay,
    },
    {
      id: "page.trash",
      scope: "page",
      label: "Move to Trash",
      icon: Trash2,
      keywords: "delete remove page",
      run: actions.trash,
    },
  ];
  return list.filter((command): command is Command => command !== false);
}
