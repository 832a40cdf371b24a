/** How long a new page counts as just created, so the sidebar opens its title for editing. */
export const JUST_CREATED_MS = 4000;

const createdAt = new Map<string, number>();

/** Notes that a page was created just now on this device. */
export function markJustCreated(pageId: string, now: number = Date.now()): void {
  createdAt.set(pageId, now);
}

/** True while the page was created less than `JUST_CREATED_MS` ago. */
export function isJustCreated(pageId: string, now: number = Date.now()): boolean {
  const at = createdAt.get(pageId);
  if (at === undefined) return false;
  if (now - at < JUST_CREATED_MS) return true;
  createdAt.delete(pageId);
  return false;
}

/** Forgets the mark, once the sidebar has used it. */
export function clearJustCreated(pageId: string): void {
  createdAt.delete(pageId);
}
