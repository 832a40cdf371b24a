import type { Db } from "../db/database.js";
import type { Role } from "./roles.js";

/** A settled access decision: the role on an existing document, or a lasting refusal. */
export type AccessDecision =
  { ok: true; role: Role } | { ok: false; status: 403 | 404 | 410; message: string };

/** How many documents keep their decisions; beyond this the least recently used are forgotten. */
const CACHED_DOCUMENTS = 10_000;

/**
 * Access decisions per document and user, so a live edit does not query rights each time.
 * Everything that changes rights (creation, members, purge, account deletion) calls
 * `invalidate` or `clear` after it committed; listeners (the live rooms) then check again.
 */
export class AccessCache {
  private readonly docs = new Map<string, Map<string, AccessDecision>>();
  private readonly listeners = new Set<(docId: string | null) => void>();

  get(docId: string, userId: string): AccessDecision | undefined {
    const users = this.docs.get(docId);
    if (!users) return undefined;
    this.docs.delete(docId);
    this.docs.set(docId, users);
    return users.get(userId);
  }

  set(docId: string, userId: string, decision: AccessDecision): void {
    let users = this.docs.get(docId);
    if (!users) {
      users = new Map();
      this.docs.set(docId, users);
      for (const oldest of this.docs.keys()) {
        if (this.docs.size <= CACHED_DOCUMENTS) break;
        this.docs.delete(oldest);
      }
    }
    users.set(userId, decision);
  }

  /** Forgets a document's decisions and tells the listeners that its rights changed. */
  invalidate(docId: string): void {
    this.docs.delete(docId);
    this.listeners.forEach((listener) => listener(docId));
  }

  /** Forgets every decision (an account went away with all its memberships). */
  clear(): void {
    this.docs.clear();
    this.listeners.forEach((listener) => listener(null));
  }

  /** Called with the document whose rights changed, or null when any may have. */
  subscribe(listener: (docId: string | null) => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }
}

const caches = new WeakMap<Db, AccessCache>();

/** The access cache of one database. */
export function accessCache(db: Db): AccessCache {
  let cache = caches.get(db);
  if (!cache) {
    cache = new AccessCache();
    caches.set(db, cache);
  }
  return cache;
}
