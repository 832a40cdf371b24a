import type { BaseSelection } from "lexical";
import type { BlockType } from "../blocks/blockTypes";

/** What the selection's text looks like, as the toolbar shows it. */
export interface SelectionFormat {
  formats: {
    bold: boolean;
    italic: boolean;
    underline: boolean;
    strikethrough: boolean;
    code: boolean;
  };
  isLink: boolean;
  linkUrl: string;
  blockType: BlockType | null;
  inTable: boolean;
  direction: "auto" | "ltr" | "rtl";
  color: string;
  background: string;
}

/** Where the selection is drawn. */
export interface ToolbarRect {
  left: number;
  top: number;
  bottom: number;
  width: number;
}

/** The selection format plus where to draw the toolbar. */
export type ToolbarData = SelectionFormat & { rect: ToolbarRect };

/** Which of the toolbar's menus is open. */
export type ToolbarMenu = "turn" | "color" | "dir" | null;

/** The floating toolbar's view: hidden, the buttons, or the link input. */
export type ToolbarView =
  | { kind: "hidden" }
  | { kind: "shown"; data: ToolbarData; menu: ToolbarMenu; focusInside: boolean }
  | {
      kind: "link";
      data: ToolbarData;
      selection: BaseSelection | null;
      value: string;
      focusInside: boolean;
    };

/** What happens to the toolbar. */
export type ToolbarEvent =
  | { type: "selection"; data: ToolbarData | null; keyboardToolbar: boolean }
  | { type: "collapsed" }
  | { type: "blur"; intoToolbar: boolean }
  | { type: "toggleMenu"; menu: Exclude<ToolbarMenu, null> }
  | { type: "openLink"; selection: BaseSelection | null; data?: ToolbarData | null }
  | { type: "focus"; inside: boolean }
  | { type: "close"; keyboardToolbar: boolean };

/** The hidden toolbar. */
export const HIDDEN: ToolbarView = { kind: "hidden" };

/** Whether two toolbar data describe the same thing. */
export function sameToolbarData(a: ToolbarData, b: ToolbarData): boolean {
  return a === b || JSON.stringify(a) === JSON.stringify(b);
}

/** The toolbar's next view after an event. */
export function nextToolbarView(view: ToolbarView, event: ToolbarEvent): ToolbarView {
  switch (event.type) {
    case "selection":
      if (view.kind === "link" || event.keyboardToolbar) return view;
      if (!event.data) return view.kind === "hidden" || view.focusInside ? view : HIDDEN;
      if (view.kind === "hidden")
        return { kind: "shown", data: event.data, menu: null, focusInside: false };
      return sameToolbarData(view.data, event.data) ? view : { ...view, data: event.data };
    case "collapsed":
      return view.kind === "shown" && !view.focusInside ? HIDDEN : view;
    case "blur":
      return view.kind === "shown" && !event.intoToolbar ? HIDDEN : view;
    case "toggleMenu":
      if (view.kind !== "shown") return view;
      return { ...view, menu: view.menu === event.menu ? null : event.menu };
    case "openLink": {
      const data = event.data ?? (view.kind === "hidden" ? null : view.data);
      if (!data) return view;
      return {
        kind: "link",
        data,
        selection: event.selection,
        value: data.linkUrl,
        focusInside: view.kind === "hidden" ? false : view.focusInside,
      };
    }
    case "focus":
      if (view.kind === "hidden" || view.focusInside === event.inside) return view;
      return { ...view, focusInside: event.inside };
    case "close":
      if (view.kind === "hidden") return view;
      if (event.keyboardToolbar) return HIDDEN;
      return { kind: "shown", data: view.data, menu: null, focusInside: false };
  }
}
