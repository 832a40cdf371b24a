/**
 * Block forms of single lines, read by hand rather than by regular expressions, whose
 * backtracking grows with the square of a long line (a run of spaces before a closing "#").
 */

const isSpace = (char: string | undefined): boolean => char !== undefined && /\s/.test(char);

function withoutClosingHashes(text: string, isSeparator: (char: string | undefined) => boolean) {
  let end = text.length;
  while (end > 0 && text[end - 1] === "#") end -= 1;
  return end < text.length && end > 0 && isSeparator(text[end - 1])
    ? text.slice(0, end).trimEnd()
    : text;
}

/** A heading line: up to three spaces, one to six "#", white space, text, optional closing "#"s. */
export function atxHeading(line: string): { level: number; text: string } | null {
  let start = 0;
  while (start < 3 && line[start] === " ") start += 1;
  let level = 0;
  while (line[start + level] === "#") level += 1;
  if (level < 1 || level > 6 || !isSpace(line[start + level])) return null;
  return { level, text: withoutClosingHashes(line.slice(start + level).trim(), isSpace) };
}

/** The text of a level-1 heading written "#", spaces or tabs and the text, or null. */
export function levelOneHeading(line: string): string | null {
  const isBlank = (char: string | undefined) => char === " " || char === "\t";
  if (line[0] !== "#" || !isBlank(line[1])) return null;
  let start = 1;
  while (isBlank(line[start])) start += 1;
  let end = line.length;
  while (end > start && isBlank(line[end - 1])) end -= 1;
  return withoutClosingHashes(line.slice(start, end), isBlank);
}

/** A thematic break: three or more of one of "*", "-" or "_", spaces and tabs between. */
export function isThematicBreak(line: string): boolean {
  let index = 0;
  while (index < 3 && line[index] === " ") index += 1;
  const mark = line[index];
  if (mark !== "*" && mark !== "-" && mark !== "_") return false;
  let count = 0;
  for (; index < line.length; index += 1) {
    const char = line[index];
    if (char === mark) count += 1;
    else if (char !== " " && char !== "\t") return false;
  }
  return count >= 3;
}
