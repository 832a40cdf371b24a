import { jsonTooDeep } from "../http/jsonDepth.js";
import { decodeBase64 } from "../sync/base64.js";
import { readStateVector } from "../sync/crdt.js";
import { parseDocId, type ParsedDocId } from "../sync/docIds.js";
import { parseDerived } from "../sync/derivedText.js";
import { TOO_LARGE_CODE } from "../sync/updateLimit.js";

/** Largest awareness state one client may publish, as JSON text. */
export const AWARENESS_STATE_LIMIT = 16 * 1024;

/** A client frame that passed validation. */
export type ClientFrame =
  | { t: "auth"; token: string }
  | { t: "ping" }
  | { t: "join"; doc: ParsedDocId; sv: Uint8Array }
  | { t: "leave"; doc: ParsedDocId }
  | { t: "update"; doc: ParsedDocId; update: Uint8Array }
  | { t: "derived"; doc: ParsedDocId; id: number; plainText: string; markdown: string }
  | { t: "awareness"; doc: ParsedDocId; clientId: number; state: unknown };

/** Why a frame was refused: the connection closes on "malformed", a room-level error is sent otherwise. */
export type FrameProblem =
  { kind: "malformed" } | { kind: "invalid"; doc: string | undefined; code: string };

type Parsed = { ok: true; frame: ClientFrame } | { ok: false; problem: FrameProblem };

function invalid(doc: unknown, code: string): Parsed {
  return {
    ok: false,
    problem: { kind: "invalid", doc: typeof doc === "string" ? doc : undefined, code },
  };
}

/**
 * Reads one text frame from a client, with the largest update it may carry. Frame types the
 * server does not know are malformed; a frame nested deeper than any real one is refused unread,
 * as it could only overflow the stack.
 */
export function parseClientFrame(text: string, updateLimit: number): Parsed {
  if (jsonTooDeep(text)) return invalid(undefined, "too_deep");
  let raw: unknown;
  try {
    raw = JSON.parse(text);
  } catch {
    return { ok: false, problem: { kind: "malformed" } };
  }
  if (typeof raw !== "object" || raw === null) return { ok: false, problem: { kind: "malformed" } };
  const f = raw as Record<string, unknown>;
  switch (f.t) {
    case "auth":
      return typeof f.token === "string"
        ? { ok: true, frame: { t: "auth", token: f.token } }
        : invalid(undefined, "bad_token");
    case "ping":
      return { ok: true, frame: { t: "ping" } };
  }
  const doc = parseDocId(f.doc);
  if (
    f.t !== "join" &&
    f.t !== "leave" &&
    f.t !== "update" &&
    f.t !== "derived" &&
    f.t !== "awareness"
  ) {
    return { ok: false, problem: { kind: "malformed" } };
  }
  if (!doc) return invalid(f.doc, "bad_doc");
  switch (f.t) {
    case "join": {
      const sv = decodeBase64(f.sv);
      return sv && readStateVector(sv)
        ? { ok: true, frame: { t: "join", doc, sv } }
        : invalid(f.doc, "bad_state_vector");
    }
    case "leave":
      return { ok: true, frame: { t: "leave", doc } };
    case "update": {
      const update = decodeBase64(f.update);
      if (!update) return invalid(f.doc, "bad_update");
      if (update.byteLength > updateLimit) return invalid(f.doc, TOO_LARGE_CODE);
      return { ok: true, frame: { t: "update", doc, update } };
    }
    case "derived": {
      const derived = parseDerived(f);
      if (!derived || typeof f.id !== "number" || !Number.isSafeInteger(f.id))
        return invalid(f.doc, "bad_derived");
      return { ok: true, frame: { t: "derived", doc, id: f.id, ...derived } };
    }
    case "awareness": {
      if (typeof f.clientId !== "number" || !Number.isSafeInteger(f.clientId))
        return invalid(f.doc, "bad_awareness");
      const state = f.state ?? null;
      if (JSON.stringify(state).length > AWARENESS_STATE_LIMIT)
        return invalid(f.doc, "awareness_too_large");
      return { ok: true, frame: { t: "awareness", doc, clientId: f.clientId, state } };
    }
  }
}
