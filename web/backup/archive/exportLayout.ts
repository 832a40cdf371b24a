import type { PageEntry } from "../../workspace/pages";
import { groupTreeBySection } from "../../workspace/pageSections";
import { UNTITLED_SECTION_NAME, displaySectionName, type Section } from "../../workspace/sections";
import { buildTree, type TreeNode } from "../../workspace/tree";
import { NameSet, safeName } from "./archiveNames";

export type PageFormat = "markdown" | "html";

export const PAGE_EXTENSION: Readonly<Record<PageFormat, string>> = {
  markdown: "md",
  html: "html",
};
export const MEDIA_DIR = "media";
export const MANIFEST_NAME = "manifest.json";

/** One section's folder at the top of the archive. */
export interface LayoutSection {
  section: Section;
  folder: string;
}

/** One page's file in the archive, parents before their sub-pages. */
export interface LayoutPage {
  page: PageEntry;
  /** The archive path of the page's file. */
  path: string;
  /** The folder the file lies in, which its links are relative to. */
  folder: string;
  /** The page it is filed under in the archive; null for a section's top pages. */
  parentId: string | null;
  sectionId: string;
}

export interface ExportLayout {
  sections: LayoutSection[];
  pages: LayoutPage[];
}

/**
 * Where every page goes: a folder per section, a file per page and a folder beside it for its
 * sub-pages. Inbox pages are left out like the trash.
 */
export function planExportLayout(
  pages: readonly PageEntry[],
  sections: readonly Section[],
  format: PageFormat,
): ExportLayout {
  const extension = PAGE_EXTENSION[format];
  const filed = pages.filter((page) => page.kind === null);
  const groups = groupTreeBySection(buildTree(filed), filed, sections);
  const topLevel = new NameSet([MEDIA_DIR, MANIFEST_NAME, "manifest"]);
  const layout: ExportLayout = { sections: [], pages: [] };

  for (const section of sections) {
    const folder = topLevel.claim(safeName(displaySectionName(section), UNTITLED_SECTION_NAME));
    layout.sections.push({ section, folder });
    // Depth first, parents before children; an explicit stack keeps very deep trees safe.
    const pending: { node: TreeNode; folder: string; names: NameSet; parentId: string | null }[] =
      [];
    const pushChildren = (nodes: readonly TreeNode[], into: string, parentId: string | null) => {
      const names = new NameSet();
      for (let index = nodes.length - 1; index >= 0; index -= 1) {
        pending.push({ node: nodes[index]!, folder: into, names, parentId });
      }
    };
    pushChildren(groups.get(section.id) ?? [], folder, null);
    for (let next = pending.pop(); next; next = pending.pop()) {
      const { node } = next;
      const name = next.names.claim(safeName(node.title, "Untitled", extension), extension);
      const { children, depth: _depth, ...page } = node;
      layout.pages.push({
        page,
        path: `${next.folder}/${name}.${extension}`,
        folder: next.folder,
        parentId: next.parentId,
        sectionId: section.id,
      });
      pushChildren(children, `${next.folder}/${name}`, node.id);
    }
  }
  return layout;
}
