import { PAGE_LINK_RE } from "../inline/pageLinks";

/** What a secondary click in the editor landed on. */
export interface ClickContext {
  /** A non-blank text selection inside the editor. */
  selection: boolean;
  /** A link inside text, a link held by a block such as a preview card, or none. */
  link: "text" | "card" | null;
  media: "image" | "file" | null;
  /** The click is in a table cell. */
  table: boolean;
  /** The selection is in a code block. */
  code: boolean;
  /** The page is locked or the editor read-only. */
  locked: boolean;
  suggesting: boolean;
  canComment: boolean;
}

export type LinkAction = "link-open" | "link-copy" | "link-edit" | "link-remove";
export type ClipboardAction = "cut" | "copy" | "paste" | "paste-plain";
export type MediaAction = "media-copy" | "media-download";

/** The groups the context menu shows for one click. */
export interface ContextMenuPlan {
  link: LinkAction[];
  clipboard: ClipboardAction[];
  media: MediaAction[];
  comment: boolean;
  format: boolean;
  turnInto: boolean;
  table: boolean;
  block: boolean;
}

/** How long a secondary press stays the one a context-menu event belongs to. */
export const CONTEXT_PRESS_MS = 1500;

/** Input types whose fields keep the system's own menu (spelling, paste and the like). */
export const TEXT_LIKE_INPUT_TYPES: ReadonlySet<string> = new Set([
  "",
  "text",
  "search",
  "email",
  "url",
  "tel",
  "password",
  "number",
]);

/** The groups for a click: locked pages get reading actions only, suggestions no formatting. */
export function contextMenuPlan(context: ClickContext): ContextMenuPlan {
  const plan: ContextMenuPlan = {
    link: [],
    clipboard: [],
    media: [],
    comment: false,
    format: false,
    turnInto: false,
    table: false,
    block: false,
  };
  if (context.link) plan.link = context.locked ? ["link-open"] : ["link-open", "link-copy"];
  if (context.locked) {
    if (context.selection) plan.clipboard = ["copy"];
    else if (context.media === "image") plan.media = ["media-copy"];
    return plan;
  }
  if (context.link === "text" && !context.suggesting) plan.link.push("link-edit", "link-remove");
  if (context.media && !context.selection) {
    plan.media = context.media === "image" ? ["media-copy", "media-download"] : ["media-download"];
  } else {
    plan.clipboard = context.selection
      ? ["cut", "copy", "paste", "paste-plain"]
      : ["paste", "paste-plain"];
  }
  plan.comment = context.selection && context.canComment;
  if (context.suggesting) return plan;
  if (context.selection) {
    plan.format = !context.code;
    plan.turnInto = !context.code && !context.table;
  } else {
    plan.block = true;
  }
  plan.table = context.table;
  return plan;
}

/** True when the plan has nothing to show. */
export function isEmptyPlan(plan: ContextMenuPlan): boolean {
  return (
    plan.link.length === 0 &&
    plan.clipboard.length === 0 &&
    plan.media.length === 0 &&
    !plan.comment &&
    !plan.format &&
    !plan.table &&
    !plan.block
  );
}

/** A click inside a selection keeps it; any other click moves the caret to the point. */
export function caretRule(hasSelection: boolean, clickInsideSelection: boolean): "keep" | "move" {
  return hasSelection && clickInsideSelection ? "keep" : "move";
}

/** A rectangle as the browser measures it. */
export interface RectLike {
  left: number;
  top: number;
  width: number;
  height: number;
}

/** True when a rectangle with a size holds the point, its edges included. */
export function pointInRects(x: number, y: number, rects: Iterable<RectLike>): boolean {
  for (const rect of rects) {
    if (rect.width <= 0 && rect.height <= 0) continue;
    if (
      x >= rect.left &&
      x <= rect.left + rect.width &&
      y >= rect.top &&
      y <= rect.top + rect.height
    )
      return true;
  }
  return false;
}

/** Shift, or a second secondary click while the menu is open, asks for the system's menu. */
export function opensCustomMenu(press: { shiftKey: boolean; menuWasOpen: boolean }): boolean {
  return !press.shiftKey && !press.menuWasOpen;
}

/** What an element tells about whether the system's menu belongs on it. */
export interface MenuTargetFacts {
  /** Tag name, any letter case. */
  tag: string;
  /** The `type` attribute; absent counts as "". */
  type: string | null;
  editable: boolean;
  inEditor: boolean;
}

/**
 * True where the system's menu (or the editor's own) belongs: the editor, text areas, editable
 * elements and text-like inputs. The desktop window shows no menu anywhere else.
 */
export function keepsNativeMenu(target: MenuTargetFacts): boolean {
  if (target.inEditor || target.editable) return true;
  const tag = target.tag.toLowerCase();
  if (tag === "textarea") return true;
  return tag === "input" && TEXT_LIKE_INPUT_TYPES.has((target.type ?? "").toLowerCase());
}

/** A link the menu may open: a page of the app, or an outside address. */
export type OpenableLink =
  { kind: "page"; pageId: string; url: string } | { kind: "web"; url: string };

const OUTSIDE_SCHEME_RE = /^(?:https?|mailto):/i;

/** The link when it is a page link or an http, https or mailto address; anything else is refused. */
export function openableLink(url: string): OpenableLink | null {
  if (PAGE_LINK_RE.test(url)) return { kind: "page", pageId: url.slice(3).toLowerCase(), url };
  return OUTSIDE_SCHEME_RE.test(url) ? { kind: "web", url } : null;
}
