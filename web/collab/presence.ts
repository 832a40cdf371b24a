import { field, inspect, type Unvalidated } from "../sync/unvalidated";

/** The colours collaborators' avatars and cursors are drawn in. */
export const PRESENCE_COLORS = [
  "#2563eb",
  "#db2777",
  "#16a34a",
  "#ea580c",
  "#7c3aed",
  "#0891b2",
  "#ca8a04",
  "#dc2626",
] as const;

/** Who a presence belongs to, as far as the people display needs it. */
export interface PresenceUser {
  id: string;
  name: string;
}

/** One presence of a page as the live rooms report it. */
export interface PresenceEntry {
  clientId: number;
  conn: string;
  user: Unvalidated;
  state: Unvalidated;
}

/** A collaborator's cursor for the page editor: their awareness state, named and coloured. */
export interface EditorCursor {
  clientId: number;
  state: Record<string, unknown> & { name: string; color: string };
}

const FNV_OFFSET = 2166136261;
const FNV_PRIME = 16777619;

/** A stable colour for an id: FNV-1a over its UTF-16 code units, into `PRESENCE_COLORS`. */
export function presenceColor(id: string): string {
  let hash = FNV_OFFSET;
  for (let i = 0; i < id.length; i++) {
    hash ^= id.charCodeAt(i);
    hash = Math.imul(hash, FNV_PRIME) >>> 0;
  }
  return PRESENCE_COLORS[hash % PRESENCE_COLORS.length] ?? PRESENCE_COLORS[0];
}

/** The name shown for a collaborator; the user's own other devices are marked as such. */
export function presenceLabel(user: PresenceUser, me: string): string {
  const label = user.name.trim() || "Someone";
  return user.id === me ? `${label} (other device)` : label;
}

/** Reads the user of a presence entry; missing fields read as empty. */
export function parsePresenceUser(user: Unvalidated): PresenceUser {
  const value = inspect(user);
  const id = field(value, "id");
  const name = field(value, "name");
  return { id: typeof id === "string" ? id : "", name: typeof name === "string" ? name : "" };
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** The page's presences as editor cursors, coloured by connection so two devices can differ. */
export function editorCursors(entries: readonly PresenceEntry[], me: string): EditorCursor[] {
  const cursors: EditorCursor[] = [];
  for (const entry of entries) {
    const state = inspect(entry.state);
    if (!isRecord(state)) continue;
    cursors.push({
      clientId: entry.clientId,
      state: {
        ...state,
        name: presenceLabel(parsePresenceUser(entry.user), me),
        color: presenceColor(entry.conn),
      },
    });
  }
  return cursors;
}
