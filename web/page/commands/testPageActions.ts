import type { PageActions } from "./pageActionTypes";

const noop = () => {};
const done = async () => {};

/** Page actions that do nothing, with the given answers. */
export function fakePageActions(overrides: Partial<PageActions> = {}): PageActions {
  return {
    copyLink: done,
    find: noop,
    copyContents: done,
    duplicate: done,
    moveTo: done,
    moveToSection: done,
    canMoveToSection: false,
    share: null,
    versionHistory: noop,
    inkView: noop,
    canInkView: false,
    setSettings: noop,
    toggleLock: noop,
    trash: noop,
    canTemplate: false,
    toggleTemplate: noop,
    canDailyTemplate: false,
    isDailyTemplate: false,
    dailyTemplateBlocked: null,
    toggleDailyTemplate: noop,
    isDailyNote: false,
    previousDayId: null,
    nextDayId: null,
    openPreviousDay: noop,
    openNextDay: noop,
    canUndo: false,
    undo: noop,
    exportMarkdown: done,
    exportHtml: done,
    canPrint: true,
    exportPdf: noop,
    ...overrides,
  };
}
