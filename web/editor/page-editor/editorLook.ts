import { TEXT_COLOR_SWATCHES, TEXT_COLORS } from "../nodes/textStyles";

/** The page's display settings as the editor receives them. */
export interface EditorAppearance {
  font?: "default" | "serif" | "mono";
  smallText?: boolean;
  textDir?: "auto" | "ltr" | "rtl";
  toc?: boolean;
}

/** What decides the classes of the editor's root element. */
export interface RootLook {
  dark?: boolean;
  fill?: boolean;
  inboxItem?: boolean;
  appearance?: EditorAppearance;
  locked: boolean;
  suggesting: boolean;
  notch: boolean;
  header?: { fullWidth?: boolean } | null;
  webkitCaret?: boolean;
}

/** The root element's class list, built in its fixed order. */
export function rootClassName(look: RootLook): string {
  const { appearance = {} } = look;
  let name = "pgw-editor-root pgw-theme";
  if (look.dark) name += " dark";
  if (look.fill) name += " pgw-fill";
  if (look.inboxItem) name += " pgw-inbox-focus";
  if (appearance.font === "serif" || appearance.font === "mono")
    name += ` pgw-font-${appearance.font}`;
  if (appearance.smallText) name += " pgw-small";
  if (appearance.textDir === "ltr" || appearance.textDir === "rtl")
    name += ` pgw-dir-${appearance.textDir}`;
  if (look.locked) name += " pgw-locked";
  if (look.suggesting) name += " pgw-suggesting";
  if (look.notch) name += " pgw-variant-notch";
  if (look.header) name += look.header.fullWidth ? " pgw-surface pgw-surface-full" : " pgw-surface";
  if (look.webkitCaret) name += " pgw-webkit-caret";
  return name;
}

/** A JSON prop read inside the editor: text that does not parse counts as absent. */
export function parseJsonProp(text: string | undefined): unknown {
  if (text === undefined) return undefined;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return undefined;
  }
}

/** The text and background colour variables of the scheme, set on the editor root. */
export function textColorVars(dark: boolean): Record<string, string> {
  const vars: Record<string, string> = {};
  for (const name of TEXT_COLORS) {
    const swatch = TEXT_COLOR_SWATCHES[name];
    vars[`--pgw-c-${name}`] = dark ? swatch.darkText : swatch.lightText;
    vars[`--pgw-bg-${name}`] = dark ? swatch.darkBg : swatch.lightBg;
  }
  return vars;
}
