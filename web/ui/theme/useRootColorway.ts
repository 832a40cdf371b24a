import { useEffect, useMemo } from "react";
import { useColorScheme } from "./colorScheme";
import { COLORWAY_TOKEN_KEYS, colorwayTokens, type ColorwayTokens } from "./colorway";
import { useColorway } from "./colorwayPreference";

const FIRST_CONTENT = "data-pgw-first-content";

/** Writes a colorway's tokens inline on the root, replacing the previous colorway's. */
export function writeColorwayTokens(root: HTMLElement, result: ColorwayTokens): void {
  for (const key of COLORWAY_TOKEN_KEYS) root.style.removeProperty(key);
  for (const [key, value] of Object.entries(result.tokens)) root.style.setProperty(key, value);
}

/** Points every theme-colour meta element at the colorway's background, remembering its original colour. */
export function writeThemeColorMeta(doc: Document, colorway: string): void {
  for (const meta of doc.querySelectorAll<HTMLMetaElement>('meta[name="theme-color"]')) {
    if (!meta.hasAttribute(FIRST_CONTENT)) meta.setAttribute(FIRST_CONTENT, meta.content);
    if (colorway === "classic") {
      meta.content = meta.getAttribute(FIRST_CONTENT) ?? "";
    } else {
      const dark = (meta.getAttribute("media") ?? "").includes("dark");
      meta.content = colorwayTokens(colorway, dark).background;
    }
  }
}

/** The root layout's colorway duty: keeps the root tokens and theme-colour metas in step; returns the tokens. */
export function useRootColorway(): ColorwayTokens {
  const colorway = useColorway();
  const scheme = useColorScheme();
  const result = useMemo(() => colorwayTokens(colorway, scheme === "dark"), [colorway, scheme]);
  useEffect(() => {
    writeColorwayTokens(document.documentElement, result);
    writeThemeColorMeta(document, colorway);
  }, [result, colorway]);
  return result;
}
