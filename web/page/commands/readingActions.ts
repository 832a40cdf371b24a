import { displayTitle } from "../menu/displayTitle";
import { requestFind } from "../../workspace/frame/pageJump";
import { exportFileName } from "../../editor/export/exportFileName";
import { escapeMarkdownText } from "../../editor/markdown/escapeMarkdown";
import { htmlDocument } from "../../editor/export/htmlDocument";
import { canPrintPage, printPage, saveTextFile } from "../../ui/kit/platform";
import type { PageEntry } from "../../workspace/pages";
import type { PageExport } from "../../editor/export/exportPageDoc";
import type { PageActions } from "./pageActionTypes";
import { pageUrl } from "./pageUrl";

/** How long find and printing wait, so the menu that asked has closed first. */
export const AFTER_MENU_MS = 150;

/** The Markdown file of an export: the title as a heading, then the page. */
export function markdownFile(page: Pick<PageEntry, "title" | "icon">, markdown: string): string {
  const icon = page.icon ? `${page.icon} ` : "";
  // Written as text, so that a title holding a tag shows as the tag in any renderer.
  return `# ${escapeMarkdownText(`${icon}${displayTitle(page.title)}`, false)}\n\n${markdown}`;
}

/** What an export file is named and dressed with: the page as it is now. */
export type ExportLook = Pick<PageEntry, "title" | "icon" | "font" | "smallText" | "textDir">;

/**
 * The actions of anyone who reads a page, own or shared: copy its link, find in it, copy its
 * contents and export it. `single` runs one asynchronous action at a time.
 */
export function readingActions(deps: {
  pageId: string;
  single: (action: () => Promise<void>) => Promise<void>;
  toast: (message: string) => void;
  exported: () => Promise<PageExport>;
  look: () => ExportLook;
}): Pick<
  PageActions,
  "copyLink" | "find" | "copyContents" | "exportMarkdown" | "exportHtml" | "canPrint" | "exportPdf"
> {
  const { pageId, single, toast, exported, look } = deps;
  return {
    copyLink: () =>
      single(async () => {
        await navigator.clipboard.writeText(pageUrl(pageId));
        toast("Link copied");
      }),
    find: () => setTimeout(() => requestFind(pageId), AFTER_MENU_MS),
    copyContents: () =>
      single(async () => {
        const { markdown } = await exported();
        await navigator.clipboard.writeText(markdown);
        toast("Page contents copied as Markdown");
      }),
    exportMarkdown: () =>
      single(async () => {
        const { markdown } = await exported();
        const current = look();
        saveTextFile(
          exportFileName(displayTitle(current.title), "md"),
          markdownFile(current, markdown),
          "text/markdown",
        );
      }),
    exportHtml: () =>
      single(async () => {
        const { html } = await exported();
        const current = look();
        const document = htmlDocument(html, {
          title: displayTitle(current.title),
          icon: current.icon ?? undefined,
          font: current.font,
          smallText: current.smallText,
          textDir: current.textDir,
        });
        saveTextFile(exportFileName(displayTitle(current.title), "html"), document, "text/html");
      }),
    canPrint: canPrintPage,
    exportPdf: () => setTimeout(printPage, AFTER_MENU_MS),
  };
}
