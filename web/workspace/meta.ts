import type * as Y from "yjs";
import { metaMap } from "./document";
import { readString } from "./values";

/** Shown while the workspace name is blank. */
export const DEFAULT_WORKSPACE_NAME = "Pagewell";
/** Longest workspace name, in UTF-16 code units. */
export const MAX_WORKSPACE_NAME = 80;
/** `meta` key of the daily-note template page. */
export const DAILY_TEMPLATE_KEY = "dailyTemplateId";
/** `meta` key of the daily-notes parent page. */
export const DAILY_PARENT_KEY = "dailyParentId";

/** The workspace's own name and icon. */
export interface WorkspaceMeta {
  name: string;
  icon: string | null;
}

/** The workspace name and icon as stored, with defaults for anything absent or invalid. */
export function readWorkspaceMeta(ws: Y.Doc): WorkspaceMeta {
  const meta = metaMap(ws);
  const icon = meta.get("icon");
  return {
    name: readString(meta.get("name")) ?? "",
    icon: typeof icon === "string" && icon !== "" ? icon : null,
  };
}

/** The name shown for the workspace. */
export function displayWorkspaceName(meta: WorkspaceMeta): string {
  return meta.name.trim() || DEFAULT_WORKSPACE_NAME;
}
