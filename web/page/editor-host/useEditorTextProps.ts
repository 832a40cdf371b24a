import { WIDE_BREAKPOINT } from "../../ui/metrics/breakpoints";
import { editorFontPx } from "../../ui/metrics/textSize";
import { useBelow, useTextScale } from "../../ui/metrics/useTextScale";

/** What the editor's text takes from the device: its base size at the chosen text step. */
export interface EditorTextProps {
  textSizePx: number;
}

/**
 * The editor's text props, following the text-size preference and the window crossing into the
 * touch layout. The Arabic font is not among them: in the web client the editor is part of the
 * page, so the face the app shell applies to the whole document already reaches it.
 */
export function useEditorTextProps(): EditorTextProps {
  const touch = useBelow(WIDE_BREAKPOINT);
  return { textSizePx: editorFontPx(touch, useTextScale()) };
}
