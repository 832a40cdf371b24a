import type { WorkspaceMeta } from "../../workspace/meta";
import type { PageSettings } from "../../workspace/pages";
import type { LayoutPage, LayoutSection, PageFormat } from "./exportLayout";
import type { FailedMediaRecord, MediaFileRecord } from "./exportMedia";

export const EXPORT_FORMAT_ID = "pagewell-export";
export const EXPORT_FORMAT_VERSION = 1;

/** One page of the manifest, keys in the order the format fixes. */
export interface ExportManifestPage {
  id: string;
  title: string;
  icon: string | null;
  path: string;
  parentId: string | null;
  sectionId: string;
  createdAt: string;
  editedAt: string | null;
  settings: PageSettings;
  cover: { mediaId: string; offset: number; path: string | null } | null;
  iconImage: { mediaId: string; path: string | null } | null;
  unavailable?: true;
}

/** What an archive holds, written last so the importer can rebuild the workspace from it. */
export interface ExportManifest {
  format: typeof EXPORT_FORMAT_ID;
  version: typeof EXPORT_FORMAT_VERSION;
  exportedAt: string;
  app: { name: "Pagewell"; version: string };
  pageFormat: PageFormat;
  includeMedia: boolean;
  workspace: { name: string; icon: string | null };
  sections: { id: string; name: string; icon: string | null; folder: string }[];
  pages: ExportManifestPage[];
  mediaFiles: MediaFileRecord[];
  failedMedia: FailedMediaRecord[];
}

/** A written page with the archive paths of its own images. */
export interface ManifestPage {
  entry: LayoutPage;
  coverPath: string | null;
  iconImagePath: string | null;
  unavailable: boolean;
}

export interface ManifestInput {
  exportedAt: string;
  appVersion: string;
  format: PageFormat;
  includeMedia: boolean;
  workspace: WorkspaceMeta;
  sections: readonly LayoutSection[];
  pages: readonly ManifestPage[];
  mediaFiles: readonly MediaFileRecord[];
  failedMedia: readonly FailedMediaRecord[];
}

function manifestPage({
  entry,
  coverPath,
  iconImagePath,
  unavailable,
}: ManifestPage): ExportManifestPage {
  const { page } = entry;
  return {
    id: page.id,
    title: page.title,
    icon: page.icon,
    path: entry.path,
    parentId: entry.parentId,
    sectionId: entry.sectionId,
    createdAt: page.createdAt,
    editedAt: page.editedAt,
    settings: {
      font: page.font,
      smallText: page.smallText,
      fullWidth: page.fullWidth,
      toc: page.toc,
      textDir: page.textDir,
      locked: page.locked,
    },
    cover: page.cover
      ? { mediaId: page.cover.mediaId, offset: page.cover.offset, path: coverPath }
      : null,
    iconImage: page.iconImage ? { mediaId: page.iconImage, path: iconImagePath } : null,
    ...(unavailable ? { unavailable: true as const } : {}),
  };
}

/** The manifest with its keys in the fixed order, whatever order the inputs came in. */
export function buildManifest(input: ManifestInput): ExportManifest {
  return {
    format: EXPORT_FORMAT_ID,
    version: EXPORT_FORMAT_VERSION,
    exportedAt: input.exportedAt,
    app: { name: "Pagewell", version: input.appVersion || "1.0.0" },
    pageFormat: input.format,
    includeMedia: input.includeMedia,
    workspace: { name: input.workspace.name, icon: input.workspace.icon },
    sections: input.sections.map(({ section, folder }) => ({
      id: section.id,
      name: section.name,
      icon: section.icon,
      folder,
    })),
    pages: input.pages.map(manifestPage),
    mediaFiles: input.mediaFiles.map(({ id, path, filename, mime, size }) => ({
      id,
      path,
      filename,
      mime,
      size,
    })),
    failedMedia: input.failedMedia.map(({ id, name, reason }) => ({ id, name, reason })),
  };
}
