/** Most avatars the phone header shows before "+N". */
export const PHONE_MAX_AVATARS = 2;
/** Most avatars the wide header shows before "+N". */
export const WIDE_MAX_AVATARS = 4;

/** What a row of avatars shows: the first entries, and how many more there are. */
export interface PresenceSlots<T> {
  shown: T[];
  rest: number;
}

/** Splits a presence list into the first `maximum` entries and the count of the others. */
export function presenceSlots<T>(list: readonly T[], maximum: number): PresenceSlots<T> {
  const shown = list.slice(0, Math.max(0, maximum));
  return { shown, rest: list.length - shown.length };
}
