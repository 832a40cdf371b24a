import { hasMarkdownTable } from "../markdown/tableTransformer";

const ONE_URL_RE = /^(?:https?:\/\/|www\.)\S*$/;
const FENCE_RE = /^ {0,3}(?:`{3,}|~{3,})/;
const DETAILS_START_RE = /^<details( open)?>\s*$/;
const DETAILS_END_RE = /^<\/details>\s*$/;
const HEADING_RE = /^ {0,3}#{1,6}\s+\S/;
const TASK_RE = /^\s*[-*+]\s+\[[ xX]\]\s/;
const QUOTE_RE = /^ {0,3}> ?\S/;
const LIST_RE = /^\s*(?:[-*+]|\d{1,9}[.)])\s+\S/;
const BREAK_RE = /^ {0,3}(?:-{3,}|\*{3,}|_{3,})\s*$/;

const BOLD_RE = /\*\*[^*\n]+\*\*|(?<![\p{L}\p{N}_])__[^_\n]+__(?![\p{L}\p{N}_])/u;
const STRIKE_RE = /~~[^~\n]+~~/;
const LINK_ADDRESS_RE = /^(?:https?:\/\/|mailto:|\/|#)/;
const CODE_SPAN_RE = /`[^`\n]+`/g;
const EMPHASIS_RE =
  /(?<![\p{L}\p{N}*])\*[^*\s][^*\n]*?\*(?![\p{L}\p{N}*])|(?<![\p{L}\p{N}_])_[^_\s][^_\n]*?_(?![\p{L}\p{N}_])/u;

const CODE_WORDS = [
  "import",
  "export",
  "from",
  "def",
  "class",
  "const",
  "let",
  "var",
  "function",
  "return",
  "if",
  "elif",
  "else",
  "for",
  "while",
  "switch",
  "case",
  "public",
  "private",
  "protected",
  "package",
  "using",
  "namespace",
  "fn",
  "pub",
  "func",
  "struct",
  "enum",
  "interface",
  "type",
  "async",
  "await",
  "try",
  "catch",
  "except",
  "raise",
  "echo",
  "sudo",
  "cd",
  "npm",
  "pnpm",
  "yarn",
  "git",
  "docker",
  "curl",
];
const CODE_WORD_RE = new RegExp(`^\\s*(?:${CODE_WORDS.join("|")})\\b`);
const CODE_PREFIX_RE = /^\s*(?:#include|#define|#!|\/\/|\/\*|\*\/|\$ )/;
const ASSIGNMENT_RE = /^\s*[\w$.[\]]+\s*(?:=|\+=|-=|:=)\s*\S/;
const CALL_RE = /^\s*[\w$]+(?:\.[\w$]+)*\(.*\);?\s*$/;
const LONE_TAG_RE = /^\s*<\/?[A-Za-z][\w:-]*(?:\s[^<>]*)?\/?>\s*$/;

/** True when a line reads like program code rather than prose. */
export function looksLikeCode(line: string): boolean {
  const trimmed = line.trimEnd();
  return (
    /[;{}]$/.test(trimmed) ||
    CODE_WORD_RE.test(line) ||
    CODE_PREFIX_RE.test(line) ||
    trimmed.includes("=>") ||
    /\)\s*\{/.test(trimmed) ||
    /\)\s*:$/.test(trimmed) ||
    ASSIGNMENT_RE.test(line) ||
    CALL_RE.test(line) ||
    LONE_TAG_RE.test(line)
  );
}

const isBlank = (line: string | undefined): boolean => line === undefined || line.trim() === "";
const isStructural = (line: string): boolean =>
  HEADING_RE.test(line) || LIST_RE.test(line) || QUOTE_RE.test(line) || BREAK_RE.test(line);

interface LineTally {
  score: number;
  plain: number;
  code: number;
}

function tallyLines(lines: readonly string[]): LineTally {
  const tally: LineTally = { score: 0, plain: 0, code: 0 };
  let listRun = 0;
  lines.forEach((line, index) => {
    if (isBlank(line)) {
      listRun = 0;
      return;
    }
    const heading = HEADING_RE.test(line);
    const task = TASK_RE.test(line);
    const quote = QUOTE_RE.test(line);
    const list = LIST_RE.test(line);
    const rule = BREAK_RE.test(line);
    if (heading) {
      const next = lines[index + 1];
      tally.score += isBlank(next) || isStructural(next as string) ? 2 : 1;
    } else if (task || quote) {
      tally.score += 2;
    }
    if (list) {
      listRun += 1;
      if (listRun === 2) tally.score += 2;
    } else if (!task) {
      listRun = 0;
    }
    if (rule && index > 0 && !isBlank(lines[index - 1])) tally.score += 1;
    if (!heading && !list && !quote && !rule) {
      tally.plain += 1;
      if (looksLikeCode(line)) tally.code += 1;
    }
  });
  return tally;
}

/**
 * True when a text holds a link to a web, mail or local address or an image reference. Read in
 * one pass: a regular expression retries from every "[" and is slow on lines full of them.
 */
function hasLinkOrImage(text: string): boolean {
  let open = false;
  let image = false;
  // Where the next ")" and the next line feed are, found again only once passed.
  let paren = -1;
  let lineEnd = -1;
  const next = (char: string, from: number) => {
    const found = text.indexOf(char, from);
    return found < 0 ? text.length : found;
  };
  for (let index = 0; index < text.length; index += 1) {
    const char = text[index];
    if (char === "\n") {
      open = image = false;
    } else if (char === "[") {
      open = true;
      image ||= text[index - 1] === "!";
    } else if (char === "]") {
      if (open && text[index + 1] === "(") {
        if (paren <= index) paren = next(")", index + 2);
        if (lineEnd <= index) lineEnd = next("\n", index + 2);
        const closed = paren < lineEnd;
        const address = text.slice(index + 2, index + 10);
        if (closed && LINK_ADDRESS_RE.test(address)) return true;
        if (closed && image && paren > index + 2) return true;
      }
      open = image = false;
    }
  }
  return false;
}

function inlineScore(text: string): number {
  let score = 0;
  if (BOLD_RE.test(text)) score += 2;
  if (STRIKE_RE.test(text)) score += 2;
  if (hasLinkOrImage(text)) score += 2;
  score += Math.min(2, text.match(CODE_SPAN_RE)?.length ?? 0);
  if (EMPHASIS_RE.test(text)) score += 1;
  return score;
}

/** True when a pasted text is Markdown worth turning into blocks, not prose, a URL or code. */
export function looksLikeMarkdown(text: string): boolean {
  const normalised = text.replace(/\r\n?/g, "\n");
  const trimmed = normalised.trim();
  if (trimmed === "" || ONE_URL_RE.test(trimmed)) return false;
  const lines = normalised.split("\n");
  if (lines.filter((line) => FENCE_RE.test(line)).length >= 2) return true;
  if (hasMarkdownTable(normalised)) return true;
  if (lines.some((l) => DETAILS_START_RE.test(l)) && lines.some((l) => DETAILS_END_RE.test(l))) {
    return true;
  }
  const tally = tallyLines(lines);
  const score = tally.score + inlineScore(normalised);
  const mostlyCode = tally.code >= 2 && tally.code * 2 >= tally.plain;
  return score >= 2 && !mostlyCode;
}
