/** Scores of the ways a query can match a title. */
export const SCORE = {
  exact: 1000,
  prefix: 900,
  wordPrefix: 800,
  substring: 600,
  fuzzy: 300,
} as const;

/** What the rankers read of a command. */
export interface RankableCommand {
  label: string;
  keywords?: string;
  common?: number;
  disabled?: string;
}

const MARKS = /[\u0300-\u036f]/g;
const WORD_STARTS = new Set([" ", "-", "/", ":", "(", ".", "_"]);

// Every keystroke scores every page title again; titles change rarely, so their folded forms are
// kept (the whole cache is dropped once it grows past a large workspace's worth of titles).
const folded = new Map<string, string>();
const FOLDED_KEPT = 50_000;

/** Lower case, decomposed, accents removed, trimmed. */
export function normalizeForScore(text: string): string {
  let result = folded.get(text);
  if (result === undefined) {
    if (folded.size >= FOLDED_KEPT) folded.clear();
    result = text.toLowerCase().normalize("NFKD").replace(MARKS, "").trim();
    folded.set(text, result);
  }
  return result;
}

function termScore(text: string, term: string): number | null {
  if (text.startsWith(term)) return SCORE.wordPrefix;
  let at = text.indexOf(term, 1);
  while (at !== -1) {
    if (WORD_STARTS.has(text[at - 1] as string)) return SCORE.wordPrefix;
    at = text.indexOf(term, at + 1);
  }
  if (text.includes(term)) return SCORE.substring;
  if (term.length < 3) return null;
  let gaps = 0;
  let from = 0;
  let previous = -2;
  for (const char of term) {
    const found = text.indexOf(char, from);
    if (found === -1) return null;
    if (previous !== -2 && found !== previous + 1) gaps++;
    previous = found;
    from = found + 1;
  }
  return SCORE.fuzzy - Math.min(200, 20 * gaps);
}

/** How well a text matches a query, or null when it does not. */
export function fuzzyScore(text: string, query: string): number | null {
  const q = normalizeForScore(query);
  if (q === "") return 0;
  const t = normalizeForScore(text);
  if (t === q) return SCORE.exact;
  if (t.startsWith(q)) return SCORE.prefix - Math.min(50, t.length - q.length);
  let lowest: number | null = null;
  for (const term of q.split(/\s+/)) {
    const score = termScore(t, term);
    if (score === null) return null;
    lowest = lowest === null ? score : Math.min(lowest, score);
  }
  return lowest;
}

/** The better of the label's score and the keywords' score less 150. */
export function commandScore(command: RankableCommand, query: string): number | null {
  const label = fuzzyScore(command.label, query);
  const keywordScore = command.keywords ? fuzzyScore(command.keywords, query) : null;
  const keywords = keywordScore === null ? null : keywordScore - 150;
  if (label === null) return keywords;
  if (keywords === null) return label;
  return Math.max(label, keywords);
}

/** Commands matching the query, enabled first, then by score; all of them for no query. */
export function rankCommands<C extends RankableCommand>(
  commands: readonly C[],
  query: string,
): C[] {
  if (normalizeForScore(query) === "") return [...commands];
  return commands
    .map((command, order) => ({ command, order, score: commandScore(command, query) }))
    .filter((entry): entry is { command: C; order: number; score: number } => entry.score !== null)
    .sort(
      (a, b) =>
        Number(!!a.command.disabled) - Number(!!b.command.disabled) ||
        b.score - a.score ||
        a.order - b.order,
    )
    .map((entry) => entry.command);
}

/** The enabled commands with a common rank, by rank, the first `n`. */
export function commonCommands<C extends RankableCommand>(commands: readonly C[], n = 6): C[] {
  return commands
    .filter((command) => command.common !== undefined && !command.disabled)
    .sort((a, b) => (a.common as number) - (b.common as number))
    .slice(0, n);
}

/** A leading ">" asks for commands only. */
export function parsePaletteQuery(text: string): { commandsOnly: boolean; query: string } {
  const trimmed = text.trimStart();
  if (trimmed.startsWith(">")) return { commandsOnly: true, query: trimmed.slice(1).trim() };
  return { commandsOnly: false, query: text.trim() };
}

/** True when the commands section should lead: the command matched, the page less or not. */
export function commandsFirst(pageScore: number | null, commandScoreValue: number | null): boolean {
  if (commandScoreValue === null) return false;
  return pageScore === null || pageScore < commandScoreValue;
}
