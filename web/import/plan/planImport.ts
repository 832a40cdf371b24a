import * as Y from "yjs";
import { convertMarkdown } from "../../editor/import/convertMarkdown";
import { markdownTitle } from "../../editor/import/frontMatter";
import { type ImportBlock } from "../../editor/import/importBlocks";
import type { ImportRemoteImage } from "../../editor/import/importMediaJob";
import { ImportError, newStats } from "../../editor/import/importStats";
import { writeNewPageDoc } from "../../editor/page-doc/newPageDoc";
import type { ImportedPage } from "../../workspace/pageOperations";
import { EXPORT_FORMAT_ID } from "../../backup/archive/exportManifest";
import { $createBlocks, type DatabaseBlocks } from "../blocks/createBlocks";
import {
  MediaPlanner,
  joinPath,
  remoteUrl,
  type ImportMediaOptions,
  type PlannedUpload,
  type SkippedFile,
} from "../blocks/mediaPlanner";
import { convertHtml } from "../html/convertHtml";
import { decodeEntities } from "../html/entities";
import { parseCsv } from "../reading/parseCsv";
import { decodeText } from "../reading/utf8";
import { collectFiles, type PickedFile } from "./collectFiles";
import { pageLinkResolver } from "./importLinks";
import {
  PAGE_FILE,
  baseName,
  folderOf,
  naturalCompare,
  plainTitle,
  trailingId,
} from "./importPaths";
import { pageTree, type TreePage } from "./pageTree";

export { MAX_IMPORT_BYTES, type PickedFile } from "./collectFiles";

/** What an import counted. */
export interface ImportPlanStats {
  pages: number;
  images: number;
  files: number;
  uploads: number;
  remoteImages: number;
  imageLinks: number;
  skipped: SkippedFile[];
  media: boolean;
  pageLinks: number;
  emptyPages: number;
  maxDepth: number;
}

/** The pages to create, how to build each, and the media they refer to. */
export interface ImportPagePlan {
  pages: { id: string; parentId: string | null; title: string }[];
  rootId: string;
  notion: boolean;
  build: (index: number) => ImportedPage;
  media: () => { uploads: PlannedUpload[]; remote: ImportRemoteImage[] };
  stats: ImportPlanStats;
}

/** How a plan is made. */
export interface PlanOptions {
  media: ImportMediaOptions | null;
  now?: Date;
  newId?: () => string;
}

interface ManifestEntry {
  [key: string]: unknown;
  id?: unknown;
  title?: unknown;
  icon?: unknown;
  path?: unknown;
  parentId?: unknown;
  sectionId?: unknown;
  settings?: unknown;
  cover?: unknown;
  iconImage?: unknown;
}

interface Manifest {
  folder: string;
  sections: { id: string; name: string; icon: string | null; folder: string }[];
  pages: ManifestEntry[];
}

const SETTINGS_CHOICES: Readonly<Record<string, readonly string[]>> = {
  font: ["default", "serif", "mono"],
  textDir: ["auto", "ltr", "rtl"],
};
const SETTINGS_FLAGS = ["smallText", "fullWidth", "toc", "locked"];

function keptSettings(value: unknown): Record<string, unknown> | undefined {
  if (typeof value !== "object" || value === null) return undefined;
  const given = value as Record<string, unknown>;
  const kept: Record<string, unknown> = {};
  for (const [key, choices] of Object.entries(SETTINGS_CHOICES)) {
    if (typeof given[key] === "string" && choices.includes(given[key])) kept[key] = given[key];
  }
  for (const key of SETTINGS_FLAGS) if (typeof given[key] === "boolean") kept[key] = given[key];
  return Object.keys(kept).length > 0 ? kept : undefined;
}

function readManifest(texts: readonly { path: string; data: Uint8Array }[]): Manifest | null {
  for (const file of texts) {
    if (!/^(?:[^/]+\/)?manifest\.json$/i.test(file.path)) continue;
    let parsed: unknown;
    try {
      parsed = JSON.parse(decodeText(file.data));
    } catch {
      continue;
    }
    const value = parsed as { format?: unknown; pages?: unknown; sections?: unknown };
    if (value?.format !== EXPORT_FORMAT_ID || !Array.isArray(value.pages)) continue;
    const sections = Array.isArray(value.sections)
      ? value.sections.flatMap((section: Record<string, unknown>) =>
          typeof section?.id === "string"
            ? [
                {
                  id: section.id,
                  name: typeof section.name === "string" ? section.name : "",
                  icon: typeof section.icon === "string" ? section.icon : null,
                  folder: typeof section.folder === "string" ? section.folder : "",
                },
              ]
            : [],
        )
      : [];
    const pages = value.pages.filter(
      (page): page is ManifestEntry => typeof page === "object" && page !== null,
    );
    return { folder: folderOf(file.path), sections, pages };
  }
  return null;
}

/** The text between an opening tag found by `open` and the next `close`, in linear time. */
function elementText(text: string, open: RegExp, close: string): string | null {
  for (const match of text.matchAll(open)) {
    const start = match.index + match[0].length;
    const closing = new RegExp(close, "gi");
    closing.lastIndex = start;
    const end = closing.exec(text)?.index ?? text.length;
    return text.slice(start, end);
  }
  return null;
}

function htmlTitle(text: string): string | null {
  const raw =
    elementText(text, /<h1\b[^>]*\bclass\s*=\s*["'][^"'>]*page-title[^>]*>/gi, "</h1>") ??
    elementText(text, /<title\b[^>]*>/gi, "</title>");
  if (raw === null) return null;
  const title = decodeEntities(raw.replace(/<[^>]*>/g, "")).trim();
  return title || null;
}

function localDate(now: Date): string {
  const pad = (value: number): string => String(value).padStart(2, "0");
  return `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
}

const listOfLinks = (children: readonly TreePage[]): ImportBlock[] =>
  children.length === 0
    ? []
    : [
        {
          type: "list",
          kind: "bullet",
          items: children.map((child) => ({
            text: { runs: [{ text: child.title, format: 0, href: `/p/${child.id}` }] },
            children: [],
          })),
        },
      ];

/**
 * Plans an import of picked files: the pages, their tree, order and titles, and a builder of
 * each page's document. Nothing is written; failures throw `ImportError`.
 */
export function planImport(files: readonly PickedFile[], options: PlanOptions): ImportPagePlan {
  const newId = options.newId ?? (() => crypto.randomUUID());
  const collected = collectFiles(files);
  const manifest = readManifest(collected.texts);
  const pages: TreePage[] = [];
  const csvs = new Map<
    string,
    { title: string; folder: string; base: string; text: string; all: boolean; used: boolean }
  >();
  for (const file of collected.texts) {
    const base = baseName(file.path);
    const folder = folderOf(file.path);
    if (/\.csv$/i.test(file.path)) {
      const all = /_all$/i.test(base);
      const bare = all ? base.slice(0, -4) : base;
      const id = trailingId(bare);
      const key = id ?? `csv:${folder}/${bare}`;
      const known = csvs.get(key);
      if (!known || (all && !known.all)) {
        csvs.set(key, {
          title: plainTitle(bare),
          folder,
          base: bare,
          text: decodeText(file.data),
          all,
          used: false,
        });
      }
      continue;
    }
    if (!PAGE_FILE.test(file.path)) continue;
    const text = decodeText(file.data);
    const format = /\.html?$/i.test(file.path) ? "html" : "md";
    const title = (format === "md" ? markdownTitle(text) : htmlTitle(text)) ?? plainTitle(base);
    pages.push({
      id: newId(),
      path: file.path,
      dir: folder,
      base,
      notionId: manifest ? null : trailingId(base),
      format,
      text,
      title,
      icon: null,
      csv: null,
      parent: null,
      children: [],
    });
  }
  const notion =
    !manifest &&
    (pages.some((page) => page.notionId !== null) ||
      [...csvs.keys()].some((key) => !key.startsWith("csv:")));
  const kept = notion
    ? pages.filter(
        (page) =>
          !(page.notionId === null && /^index$/i.test(page.base) && !page.dir.includes("/")),
      )
    : pages;
  const byNotionId = new Map(
    kept.flatMap((page) => (page.notionId ? [[page.notionId, page] as const] : [])),
  );
  for (const [key, csv] of csvs) {
    const owner = key.startsWith("csv:") ? undefined : byNotionId.get(key);
    if (owner) {
      owner.csv = csv.text;
      csv.used = true;
      continue;
    }
    csv.used = true;
    kept.push({
      id: newId(),
      path: `${csv.folder ? `${csv.folder}/` : ""}${csv.base}.csv`,
      dir: csv.folder,
      base: csv.base,
      notionId: key.startsWith("csv:") ? null : key,
      format: "database",
      text: "",
      title: csv.title,
      icon: null,
      csv: csv.text,
      parent: null,
      children: [],
    });
    if (!key.startsWith("csv:")) byNotionId.set(key, kept[kept.length - 1] as TreePage);
  }
  if (kept.length === 0) throw new ImportError("empty");

  const oldIds = new Map<string, TreePage>();
  if (manifest) applyManifest(manifest, kept, oldIds, newId);
  const tree = pageTree(kept, {
    oldIds,
    sections: manifest ? manifest.sections.length : 0,
  });

  const top = tree.top;
  let rootId: string;
  let root: TreePage | null = null;
  if (top.length === 1 && kept.length === 1) {
    rootId = (top[0] as TreePage).id;
  } else {
    const date = localDate(options.now ?? new Date());
    root = {
      id: newId(),
      path: "\0root",
      dir: "",
      base: "",
      notionId: null,
      format: "database",
      text: "",
      title: `${notion ? "Notion import" : "Import"} ${date}`,
      icon: null,
      csv: null,
      parent: null,
      children: top,
      listsChildren: true,
    };
    for (const page of top) page.parent = root;
    rootId = root.id;
  }
  // Depth first, parents before children, siblings in order; an explicit stack for deep trees.
  const ordered: { page: TreePage; depth: number }[] = [];
  const stack: { page: TreePage; depth: number }[] = root
    ? [{ page: root, depth: 0 }]
    : [...top].reverse().map((page) => ({ page, depth: 1 }));
  while (stack.length > 0) {
    const next = stack.pop() as { page: TreePage; depth: number };
    ordered.push(next);
    for (let index = next.page.children.length - 1; index >= 0; index -= 1) {
      stack.push({ page: next.page.children[index] as TreePage, depth: next.depth + 1 });
    }
  }

  const planner = new MediaPlanner(collected.media, options.media, newId);
  planner.keepMediaRefs = manifest !== null;
  const byPath = new Map(kept.map((page) => [page.path, page.id]));
  const linkTargets = {
    byNotionId: new Map([...byNotionId].map(([id, page]) => [id, page.id])),
    byPath,
    importedCsv: (path: string) => byPath.has(path),
  };
  const counted = { images: 0, pageLinks: 0, emptyPages: 0 };
  const stats: ImportPlanStats = {
    pages: ordered.length,
    images: 0,
    files: 0,
    uploads: 0,
    remoteImages: 0,
    imageLinks: 0,
    skipped: [],
    media: planner.enabled,
    pageLinks: 0,
    emptyPages: 0,
    maxDepth: ordered.reduce((deepest, entry) => Math.max(deepest, entry.depth), 0),
  };
  const refresh = (): void => {
    const missing = planner.notImported();
    stats.images = missing.images + counted.images;
    stats.files = missing.files;
    stats.uploads = planner.placedUploads().length;
    stats.remoteImages = planner.remote.size;
    stats.imageLinks = planner.imageLinks.size;
    stats.skipped = [...planner.skipped.values()];
    stats.pageLinks = counted.pageLinks;
    stats.emptyPages = counted.emptyPages;
  };

  const build = (index: number): ImportedPage => {
    const { page } = ordered[index] as { page: TreePage };
    const resolve = pageLinkResolver(page.dir, linkTargets);
    const convertStats = newStats();
    let blocks: ImportBlock[] = [];
    let title = page.title;
    let icon = page.icon;
    let cover: { mediaId: string; offset: number } | null = null;
    let iconImage: string | null = null;
    if (page.listsChildren) blocks = listOfLinks(page.children);
    else if (page.format === "md") {
      const converted = convertMarkdown(page.text, {
        resolve,
        stats: convertStats,
        databaseRow: page.parent?.csv != null,
      });
      blocks = converted.blocks;
      if (!page.meta && converted.title) title = converted.title;
    } else if (page.format === "html") {
      const converted = convertHtml(page.text, { resolve, stats: convertStats });
      blocks = converted.blocks;
      if (!page.meta && converted.title) title = converted.title;
      if (!page.meta) icon = converted.icon ?? icon;
      if (converted.cover)
        cover = planner.cover(converted.cover.src, converted.cover.offset, page.id, page.dir);
      if (converted.iconImage) iconImage = planner.icon(converted.iconImage, page.id, page.dir);
    }
    let settings: Record<string, unknown> | undefined;
    if (page.meta && manifest) {
      settings = keptSettings(page.meta.settings);
      const metaCover = page.meta.cover as { path?: unknown; offset?: unknown } | null | undefined;
      if (typeof metaCover?.path === "string") {
        const offset = typeof metaCover.offset === "number" ? metaCover.offset : 50;
        cover = planner.cover(joinPath(manifest.folder, metaCover.path), offset, page.id, "");
      }
      const metaIcon = page.meta.iconImage as { path?: unknown } | null | undefined;
      if (typeof metaIcon?.path === "string")
        iconImage = planner.icon(joinPath(manifest.folder, metaIcon.path), page.id, "");
    }
    blocks = planner.resolveBlocks(blocks, page.id, page.dir);
    counted.pageLinks += convertStats.pageLinks;
    counted.images += convertStats.images;
    for (const ref of convertStats.imageRefs) {
      planner.missingImages.add(remoteUrl(ref) ?? joinPath(page.dir, ref));
    }

    let tablePlaced = false;
    const table = (): ImportBlock[] => {
      tablePlaced = true;
      return [csvTable(page, counted)];
    };
    const database: DatabaseBlocks = (block) => {
      const target = block.href ? resolve(block.href) : null;
      if (page.csv !== null && !tablePlaced && (!block.href || target === `/p/${page.id}`)) {
        return table();
      }
      if (target === null) return [];
      if (target.startsWith("/p/")) counted.pageLinks += 1;
      return [
        { type: "paragraph", text: { runs: [{ text: block.text, format: 0, href: target }] } },
      ];
    };
    const doc = new Y.Doc();
    try {
      const derived = writeNewPageDoc(doc, () => {
        const nodes = $createBlocks(blocks, database);
        if (page.csv !== null && !tablePlaced) nodes.push(...$createBlocks(table()));
        return nodes;
      });
      if (derived.plainText.trim() === "" && page.children.length === 0) counted.emptyPages += 1;
      refresh();
      const built: ImportedPage = {
        id: page.id,
        parentId: page.parent?.id ?? null,
        title,
        icon,
        update: Y.encodeStateAsUpdate(doc),
        derived,
      };
      if (cover) built.cover = cover;
      if (iconImage) built.iconImage = iconImage;
      if (settings) built.settings = settings;
      return built;
    } finally {
      doc.destroy();
    }
  };

  refresh();
  return {
    pages: ordered.map(({ page }) => ({
      id: page.id,
      parentId: page.parent?.id ?? null,
      title: page.title,
    })),
    rootId,
    notion,
    build,
    media: () => ({ uploads: planner.placedUploads(), remote: [...planner.remote.values()] }),
    stats,
  };
}

/** A page's CSV table: the header row, then rows whose first cell naming a child links to it. */
function csvTable(page: TreePage, counted: { pageLinks: number }): ImportBlock {
  const rows = parseCsv(page.csv ?? "").map((row) => row.map((cell) => cell.trim()));
  const unused = new Map<string, TreePage[]>();
  for (const child of page.children)
    unused.set(child.title, [...(unused.get(child.title) ?? []), child]);
  const cells = rows.map((row, rowIndex) => {
    let linked = rowIndex === 0;
    return row.map((cell) => {
      if (!linked) {
        const child = unused.get(cell)?.shift();
        if (child) {
          linked = true;
          counted.pageLinks += 1;
          return { runs: [{ text: cell, format: 0, href: `/p/${child.id}` }] };
        }
      }
      return { runs: cell ? [{ text: cell, format: 0 }] : [] };
    });
  });
  return { type: "table", header: true, rows: cells, asList: true };
}

function applyManifest(
  manifest: Manifest,
  pages: TreePage[],
  oldIds: Map<string, TreePage>,
  newId: () => string,
): void {
  const prefix = manifest.folder ? `${manifest.folder}/` : "";
  const byPath = new Map(pages.map((page) => [page.path, page]));
  manifest.pages.forEach((entry, index) => {
    if (typeof entry.path !== "string") return;
    const page = byPath.get(prefix + entry.path);
    if (!page) return;
    page.meta = entry;
    page.order = manifest.sections.length + index;
    page.title = (typeof entry.title === "string" ? entry.title.trim() : "") || "Untitled";
    page.icon = typeof entry.icon === "string" ? entry.icon : null;
    if (typeof entry.id === "string") oldIds.set(entry.id, page);
  });
  const topSections = manifest.sections.filter((section) =>
    manifest.pages.some((entry) => entry.sectionId === section.id && !entry.parentId),
  );
  if (topSections.length > 1) {
    manifest.sections.forEach((section, index) => {
      if (!topSections.includes(section)) return;
      const page: TreePage = {
        id: newId(),
        path: `\0section:${section.id}`,
        dir: joinPath(manifest.folder, section.folder),
        base: section.folder,
        notionId: null,
        format: "database",
        text: "",
        title: section.name.trim() || "Untitled section",
        icon: section.icon,
        csv: null,
        parent: null,
        children: [],
        order: index,
        listsChildren: true,
      };
      pages.push(page);
      oldIds.set(`\0section:${section.id}`, page);
    });
  }
}

export { naturalCompare };
