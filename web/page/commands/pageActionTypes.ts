import type { PageSettings } from "../../workspace/pages";

/** Where a menu or popover opens from, in viewport pixels. */
export interface AnchorRect {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

/** Everything that can be done to one page, with what is possible now. */
export interface PageActions {
  copyLink: () => Promise<void>;
  find: () => void;
  copyContents: () => Promise<void>;
  duplicate: () => Promise<void>;
  moveTo: () => Promise<void>;
  moveToSection: () => Promise<void>;
  canMoveToSection: boolean;
  /** Opens sharing at the anchor; null while no sharing screen is on offer. */
  share: ((anchor: AnchorRect | null) => void) | null;
  versionHistory: () => void;
  inkView: () => void;
  canInkView: boolean;
  setSettings: (settings: Partial<PageSettings>) => void;
  toggleLock: () => void;
  trash: () => void;
  canTemplate: boolean;
  toggleTemplate: () => void;
  canDailyTemplate: boolean;
  isDailyTemplate: boolean;
  /** Why this template is not used for daily notes, or null. */
  dailyTemplateBlocked: string | null;
  toggleDailyTemplate: () => void;
  isDailyNote: boolean;
  previousDayId: string | null;
  nextDayId: string | null;
  openPreviousDay: () => void;
  openNextDay: () => void;
  canUndo: boolean;
  undo: () => void;
  exportMarkdown: () => Promise<void>;
  exportHtml: () => Promise<void>;
  canPrint: boolean;
  exportPdf: () => void;
}
