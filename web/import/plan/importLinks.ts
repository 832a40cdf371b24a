import type { LinkResolver } from "../../editor/import/rewriteLinks";
import { joinPath } from "../blocks/mediaPlanner";
import { baseName, trailingId, uuidsIn } from "./importPaths";

/** The two web domains of the notes application, whose links may point at imported pages. */
const NOTION_HOSTS = /^(?:[a-z0-9-]+\.)*notion\.(?:so|site)$/i;
const BARE_UUID = /^[0-9a-f]{8}-?[0-9a-f]{4}-?[0-9a-f]{4}-?[0-9a-f]{4}-?[0-9a-f]{12}$/i;

/** What the resolver looks pages up in. */
export interface LinkTargets {
  byNotionId: ReadonlyMap<string, string>;
  byPath: ReadonlyMap<string, string>;
  /** True for a ".csv" path that was imported (as a table of a page or a page of its own). */
  importedCsv: (path: string) => boolean;
}

function decoded(path: string): string {
  try {
    return decodeURIComponent(path);
  } catch {
    return path;
  }
}

/** The resolver of one page's links, in the folder the page lies in. */
export function pageLinkResolver(folder: string, targets: LinkTargets): LinkResolver {
  const toPage = (id: string | undefined): string | null => (id ? `/p/${id}` : null);
  return (address) => {
    const trimmed = address.trim();
    if (!trimmed) return null;
    if (/^(?:https?:|mailto:|tel:)/i.test(trimmed)) {
      let url: URL | null = null;
      try {
        url = new URL(trimmed);
      } catch {
        url = null;
      }
      if (url && NOTION_HOSTS.test(url.hostname)) {
        for (const id of uuidsIn(url.pathname)) {
          const target = targets.byNotionId.get(id);
          if (target) return toPage(target);
        }
      }
      return trimmed;
    }
    if (trimmed.startsWith("#") || /^[a-z][a-z0-9+.-]*:/i.test(trimmed)) return null;
    const path = decoded(trimmed.split(/[?#]/, 1)[0] ?? "");
    const joined = joinPath(folder, path);
    if (/\.csv$/i.test(path) && !targets.importedCsv(joined)) {
      const id = trailingId(baseName(path).replace(/_all$/i, ""));
      if (!id || !targets.byNotionId.has(id)) return null;
    }
    if (BARE_UUID.test(path)) return toPage(targets.byNotionId.get(uuidsIn(path)[0] as string));
    const id = trailingId(baseName(path).replace(/_all$/i, ""));
    if (id) return toPage(targets.byNotionId.get(id));
    return toPage(targets.byPath.get(joined));
  };
}
