import { rawWords, searchWords } from "./emojiWords";

/** One emoji of the table, with its precomputed search words. */
export interface EmojiEntry {
  emoji: string;
  name: string;
  group: string;
  order: number;
  nameWords: string[];
  keywords: string[];
  nameText: string;
  rawName: string;
  common: boolean;
}

/** One group of the table. */
export interface EmojiGroup {
  key: string;
  title: string;
  entries: EmojiEntry[];
}

/** The parsed emoji table. */
export interface EmojiSet {
  groups: EmojiGroup[];
  all: EmojiEntry[];
  /** Keyed by the emoji without U+FE0F. */
  byEmoji: Map<string, EmojiEntry>;
}

/** The emoji as the lookup map keys it. */
export function emojiKey(emoji: string): string {
  return emoji.replace(/\uFE0F/g, "");
}

/** Parses the (key, title, tab-separated lines) triples of the emoji table. */
export function parseEmojiGroups(groups: readonly (readonly [string, string, string])[]): EmojiSet {
  const all: EmojiEntry[] = [];
  const byEmoji = new Map<string, EmojiEntry>();
  const parsed = groups.map(([key, title, text]) => {
    const entries: EmojiEntry[] = [];
    for (const line of text.split("\n")) {
      const [emoji, name, keywords = "", common] = line.split("\t");
      if (!emoji || !name) continue;
      const nameWords = searchWords(name);
      const entry: EmojiEntry = {
        emoji,
        name,
        group: key,
        order: all.length,
        nameWords,
        keywords: searchWords(keywords),
        nameText: nameWords.join(" "),
        rawName: rawWords(name).join(" "),
        common: common === "1",
      };
      entries.push(entry);
      all.push(entry);
      byEmoji.set(emojiKey(emoji), entry);
    }
    return { key, title, entries };
  });
  return { groups: parsed, all, byEmoji };
}

/** The name of an emoji in the set, compared without U+FE0F. */
export function emojiName(set: EmojiSet, emoji: string): string | undefined {
  return set.byEmoji.get(emojiKey(emoji))?.name;
}

/** A loader that loads once, shares a load in flight, and forgets a failure so the next call retries. */
export function createEmojiSetLoader(
  load: () => Promise<readonly (readonly [string, string, string])[]>,
) {
  let set: EmojiSet | null = null;
  let inFlight: Promise<EmojiSet> | null = null;
  return {
    load(): Promise<EmojiSet> {
      if (set) return Promise.resolve(set);
      inFlight ??= load().then(
        (groups) => {
          set = parseEmojiGroups(groups);
          inFlight = null;
          return set;
        },
        (error: unknown) => {
          inFlight = null;
          throw error;
        },
      );
      return inFlight;
    },
    now: (): EmojiSet | null => set,
  };
}

const loader = createEmojiSetLoader(
  async () => (await import("virtual:pgw-emoji-groups")).EMOJI_GROUPS,
);

/** The emoji table, loaded as its own chunk on first use and kept for the page's life. */
export function loadEmojiSet(): Promise<EmojiSet> {
  return loader.load();
}

/** The emoji table when already loaded, else null. */
export function emojiSetNow(): EmojiSet | null {
  return loader.now();
}
