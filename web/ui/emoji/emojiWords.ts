const MARKS = /\p{M}/gu;
const NOT_WORD = /[^\p{L}\p{N}]+/gu;

/** The words of a text: decomposed, without marks, lower case, split at anything but letters and digits. */
export function rawWords(text: string): string[] {
  const cleaned = text
    .normalize("NFKD")
    .replace(MARKS, "")
    .toLowerCase()
    .replace(NOT_WORD, " ")
    .trim();
  return cleaned ? cleaned.split(" ") : [];
}

/** A plural's singular by the simple rule: longer than 3, ends in "s", not in "ss". */
function singular(word: string): string {
  return word.length > 3 && word.endsWith("s") && !word.endsWith("ss") ? word.slice(0, -1) : word;
}

/** The words search compares: raw words, each singularised. */
export function searchWords(text: string): string[] {
  return rawWords(text).map(singular);
}
