import { emojiKey, type EmojiEntry, type EmojiSet } from "./emojiSet";
import { rawWords, searchWords } from "./emojiWords";

function rankOf(
  entry: EmojiEntry,
  rawQuery: string,
  query: string[],
  joined: string,
): number | null {
  if (entry.rawName === rawQuery) return 0;
  if (entry.nameText === joined) return 1;
  if (entry.nameText.startsWith(joined)) return 2;
  if (query.every((word) => entry.nameWords.some((name) => name.startsWith(word)))) return 3;
  if (query.every((word) => entry.nameWords.includes(word) || entry.keywords.includes(word)))
    return 4;
  if (
    query.every((word) =>
      [...entry.nameWords, ...entry.keywords].some((known) => known.startsWith(word)),
    )
  )
    return 5;
  return null;
}

/** Emoji matching a query, best first: by rank, then common ones, then table order; an exact emoji leads. */
export function searchEmojis(set: EmojiSet, query: string): EmojiEntry[] {
  const trimmed = query.trim();
  if (!trimmed) return [];
  const exact = set.byEmoji.get(emojiKey(trimmed)) ?? null;
  const words = searchWords(trimmed);
  if (words.length === 0) return exact ? [exact] : [];
  const rawQuery = rawWords(trimmed).join(" ");
  const joined = words.join(" ");
  const hits: { entry: EmojiEntry; rank: number }[] = [];
  for (const entry of set.all) {
    if (entry === exact) continue;
    const rank = rankOf(entry, rawQuery, words, joined);
    if (rank !== null) hits.push({ entry, rank });
  }
  hits.sort(
    (a, b) =>
      a.rank - b.rank ||
      Number(b.entry.common) - Number(a.entry.common) ||
      a.entry.order - b.entry.order,
  );
  const ranked = hits.map((hit) => hit.entry);
  return exact ? [exact, ...ranked] : ranked;
}
