import type { CSSProperties } from "react";
import { roundHalfUp } from "../roundHalfUp";

/** Props that keep the platform from scaling a single-line text on its own. */
export const SINGLE_LINE_PROPS = { allowFontScaling: false } as const;

/** The line height that fits one line of text of this size. */
export function singleLineHeight(size: number): number {
  return roundHalfUp(1.2 * size);
}

/** Style of a single-line text: on the web only its font size; native platforms also centre it vertically. */
export function singleLineStyle(platform: string, fontSize?: number): CSSProperties | undefined {
  if (platform === "web") return fontSize === undefined ? undefined : { fontSize };
  return {
    ...(fontSize === undefined ? {} : { fontSize }),
    paddingTop: 0,
    paddingBottom: 0,
    verticalAlign: "middle",
    ...(platform === "ios" ? { lineHeight: `${singleLineHeight(fontSize ?? 17)}px` } : {}),
  };
}
