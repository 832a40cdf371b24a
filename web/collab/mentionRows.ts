import { filterCandidates, type MentionPerson } from "./mentions";

/** A row of a mention menu: a person, or the offer to invite whoever the query names. */
export type MentionRow =
  { kind: "person"; person: MentionPerson } | { kind: "invite"; query: string };

/** Shortest query the invite row is offered for. */
export const MIN_INVITE_QUERY = 2;

const bare = (text: string) => text.trim().replace(/^@/, "").toLowerCase();

/**
 * The menu's rows for a query: the matching people, then the invite row when inviting is
 * allowed, the query is long enough and nobody offered already has it as their handle.
 */
export function mentionRows(
  people: readonly MentionPerson[],
  query: string,
  canInvite: boolean,
): MentionRow[] {
  const rows: MentionRow[] = filterCandidates(people, query).map((person) => ({
    kind: "person",
    person,
  }));
  const wanted = bare(query);
  const known = people.some((p) => p.handle !== null && bare(p.handle) === wanted);
  if (canInvite && query.trim().length >= MIN_INVITE_QUERY && !known)
    rows.push({ kind: "invite", query });
  return rows;
}

/** The invite row's text. */
export function inviteLabel(query: string): string {
  return `Invite “${query}”…`;
}
