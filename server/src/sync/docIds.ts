/** A document id that has passed `parseDocId`: a lower-case page UUID or "ws:" + a user id. */
export type DocId = string & { readonly __brand: "DocId" };

/** What a document id names. */
export type ParsedDocId =
  { kind: "workspace"; id: DocId; ownerId: string } | { kind: "page"; id: DocId };

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/;
const USER_ID = /^[A-Za-z0-9_-]{1,64}$/;

/** Reads a document id from a path or frame; clients may send page ids in upper case. */
export function parseDocId(raw: unknown): ParsedDocId | null {
  if (typeof raw !== "string") return null;
  if (raw.startsWith("ws:")) {
    const ownerId = raw.slice(3);
    return USER_ID.test(ownerId) ? { kind: "workspace", id: raw as DocId, ownerId } : null;
  }
  const id = raw.toLowerCase();
  return UUID.test(id) ? { kind: "page", id: id as DocId } : null;
}
