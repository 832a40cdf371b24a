/** A person who can be mentioned. */
export interface MentionPerson {
  id: string;
  name: string;
  handle: string | null;
}

/** A piece of a comment body: plain text or a mention. */
export type BodyPart =
  { kind: "text"; text: string } | { kind: "mention"; name: string; userId: string };

/** Most people offered in a mention menu. */
export const MAX_CANDIDATES = 8;
const MAX_NAME = 80;
const TOKEN = /@\[([^\]\n]{1,80})\]\(([A-Za-z0-9_-]{1,64})\)/g;
const QUERY = /(?:^|[\s(])@([\p{L}\p{N}_.+@-]{0,64})$/u;
const WORD_AFTER = /^[\p{L}\p{N}_]/u;

function tokenName(name: string): string {
  const clean = name
    .replace(/[\]\r\n]/g, "")
    .trim()
    .slice(0, MAX_NAME)
    .trim();
  return clean === "" ? "someone" : clean;
}

/** The stored form of a mention inside a comment body. */
export function mentionToken(name: string, id: string): string {
  return `@[${tokenName(name)}](${id})`;
}

/** A comment body split into text and mentions, in order. */
export function parseBody(body: string): BodyPart[] {
  const parts: BodyPart[] = [];
  let last = 0;
  for (const match of body.matchAll(TOKEN)) {
    if (match.index > last) parts.push({ kind: "text", text: body.slice(last, match.index) });
    parts.push({ kind: "mention", name: match[1]!, userId: match[2]! });
    last = match.index + match[0].length;
  }
  if (last < body.length) parts.push({ kind: "text", text: body.slice(last) });
  return parts;
}

/** How a person is named: their name, else their handle, else "Someone". */
export function displayName(person: { name?: string | null; handle?: string | null }): string {
  const name = person.name?.trim();
  if (name) return name;
  return person.handle ? `@${person.handle}` : "Someone";
}

/** Up to eight people for a query: those whose name or handle starts with it first. */
export function filterCandidates<P extends MentionPerson>(
  people: readonly P[],
  query: string,
): P[] {
  const q = query.trim().toLowerCase().replace(/^@/, "");
  if (q === "") return people.slice(0, MAX_CANDIDATES);
  const scored: { person: P; score: number; index: number }[] = [];
  people.forEach((person, index) => {
    const name = person.name.toLowerCase();
    const handle = (person.handle ?? "").toLowerCase();
    let score = -1;
    if (name.startsWith(q) || handle.startsWith(q)) score = 2;
    else if (name.split(/\s+/).some((word) => word.startsWith(q))) score = 1;
    else if (name.includes(q) || handle.includes(q)) score = 0;
    if (score >= 0) scored.push({ person, score, index });
  });
  scored.sort((a, b) => b.score - a.score || a.index - b.index);
  return scored.slice(0, MAX_CANDIDATES).map((s) => s.person);
}

/** The mention being typed right before the caret, or null. */
export function mentionQuery(text: string, caret: number): { start: number; query: string } | null {
  const match = QUERY.exec(text.slice(0, caret));
  if (!match) return null;
  const query = match[1]!;
  return { start: caret - query.length - 1, query };
}

const bareName = (person: MentionPerson) => displayName(person).replace(/^@/, "");

/** Replaces the typed "@query" by the person's name and a space; the caret goes after it. */
export function insertMention(
  text: string,
  match: { start: number; query: string },
  person: MentionPerson,
): { text: string; caret: number } {
  const inserted = `@${bareName(person)} `;
  const end = match.start + 1 + match.query.length;
  return {
    text: text.slice(0, match.start) + inserted + text.slice(end),
    caret: match.start + inserted.length,
  };
}

/** The body to store: each picked person's "@name" becomes their token, longest names first. */
export function encodeMentions(text: string, people: readonly MentionPerson[]): string {
  const unique = [...new Map(people.map((p) => [p.id, p])).values()];
  unique.sort((a, b) => bareName(b).length - bareName(a).length);
  // Tokens are swapped for placeholders while encoding, so a shorter name never matches inside
  // a token made for a longer one.
  const made: string[] = [];
  let out = text;
  for (const person of unique) {
    const typed = `@${bareName(person)}`;
    let result = "";
    let from = 0;
    for (let at = out.indexOf(typed); at >= 0; at = out.indexOf(typed, at + typed.length)) {
      if (WORD_AFTER.test(out.slice(at + typed.length))) continue;
      result += out.slice(from, at) + `\uE000${made.length}\uE000`;
      made.push(mentionToken(bareName(person), person.id));
      from = at + typed.length;
    }
    out = result + out.slice(from);
  }
  return out.replace(/\uE000(\d+)\uE000/g, (_, i: string) => made[Number(i)]!);
}

/** A stored body as the composer shows it, with the people it mentions. */
export function decodeMentions(body: string): { text: string; picked: MentionPerson[] } {
  const picked = new Map<string, MentionPerson>();
  const text = parseBody(body)
    .map((part) => {
      if (part.kind === "text") return part.text;
      if (!picked.has(part.userId))
        picked.set(part.userId, { id: part.userId, name: part.name, handle: null });
      return `@${part.name}`;
    })
    .join("");
  return { text, picked: [...picked.values()] };
}

/** A person read from any value: an id is needed; a missing name is empty, a missing handle null. */
export function toMentionPerson(value: unknown): MentionPerson | null {
  const { id, name, handle } = (value ?? {}) as Record<string, unknown>;
  if (typeof id !== "string" || id === "") return null;
  return {
    id,
    name: typeof name === "string" ? name : "",
    handle: typeof handle === "string" && handle !== "" ? handle : null,
  };
}

function parseJson(json: string | undefined): unknown {
  try {
    return json ? (JSON.parse(json) as unknown) : null;
  } catch {
    return null;
  }
}

/** People sent as a JSON list; entries that are not people are left out, anything else is none. */
export function parseMentionCandidates(json: string | undefined): MentionPerson[] {
  const value = parseJson(json);
  if (!Array.isArray(value)) return [];
  return value.map(toMentionPerson).filter((p): p is MentionPerson => p !== null);
}

/** One person sent as JSON, or null. */
export function parseMentionPerson(json: string | undefined): MentionPerson | null {
  return toMentionPerson(parseJson(json));
}
