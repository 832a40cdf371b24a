/** Generated pages for the search benchmarks: a Zipf-shaped vocabulary, so a few words are everywhere and most are rare. */

const SYLLABLES = [
  "ka",
  "lo",
  "mi",
  "ne",
  "ru",
  "ta",
  "so",
  "vi",
  "de",
  "pa",
  "ber",
  "con",
  "tion",
  "ing",
  "al",
  "an",
  "re",
  "st",
  "or",
  "en",
];

/** One generated page. */
export interface BenchPage {
  id: string;
  title: string;
  text: string;
}

function random(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state * 1664525 + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

/** `count` pages of about `words` words each, the same for the same seed. */
export function benchCorpus(
  count: number,
  words: number,
  seed = 7,
): { pages: BenchPage[]; vocabulary: string[] } {
  const next = random(seed);
  const vocabulary: string[] = [];
  const seen = new Set<string>();
  while (vocabulary.length < 20_000) {
    let word = "";
    const length = 2 + Math.floor(next() * 3);
    for (let i = 0; i < length; i++) word += SYLLABLES[Math.floor(next() * SYLLABLES.length)];
    if (seen.has(word)) continue;
    seen.add(word);
    vocabulary.push(word);
  }
  const cumulative: number[] = [];
  let total = 0;
  for (let i = 0; i < vocabulary.length; i++) cumulative.push((total += 1 / (i + 1)));
  const pick = () => {
    const target = next() * total;
    let low = 0;
    let high = cumulative.length - 1;
    while (low < high) {
      const mid = (low + high) >> 1;
      if ((cumulative[mid] as number) < target) low = mid + 1;
      else high = mid;
    }
    return vocabulary[low] as string;
  };
  const pages: BenchPage[] = [];
  for (let p = 0; p < count; p++) {
    const lines: string[] = [];
    let line: string[] = [];
    for (let w = 0; w < words; w++) {
      line.push(pick());
      if (line.length >= 12 && next() < 0.1) {
        lines.push(line.join(" ") + ".");
        line = [];
      }
    }
    lines.push(line.join(" "));
    const id = `${p.toString(16).padStart(8, "0")}-0000-4000-8000-000000000000`;
    pages.push({ id, title: `${pick()} ${pick()}`, text: lines.join("\n\n") });
  }
  return { pages, vocabulary };
}

/** Median and 95th percentile of a list of times. */
export function percentiles(times: number[]): { median: number; p95: number } {
  const sorted = [...times].sort((a, b) => a - b);
  const at = (q: number) =>
    sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] as number;
  return { median: at(0.5), p95: at(0.95) };
}

/** The queries a user might type: common, middling and rare words, prefixes, typos, two words. */
export function benchQueries(vocabulary: readonly string[]): string[] {
  const queries: string[] = [];
  for (let i = 0; i < 20; i++) {
    const common = vocabulary[i * 3] as string;
    const middle = vocabulary[200 + i * 37] as string;
    const rare = vocabulary[5000 + i * 511] as string;
    queries.push(
      common,
      middle,
      rare,
      rare.slice(0, 3),
      middle.slice(0, -1) + "x",
      `${common} ${middle}`,
    );
  }
  return queries;
}
