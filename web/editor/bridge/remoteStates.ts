import type { UserState } from "@lexical/yjs";
import * as Y from "yjs";
import type { RemoteState } from "./bridgeAwareness";

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function isCount(value: unknown): value is number {
  return typeof value === "number" && Number.isSafeInteger(value) && value >= 0;
}

function isId(value: unknown): boolean {
  return (
    value === null ||
    value === undefined ||
    (isRecord(value) && isCount(value.client) && isCount(value.clock))
  );
}

// A peer's position is resolved against the editor's document by the framework, which throws
// on ids that are not numbers and on a position that names neither an item nor a type; such a
// position would break the remote update it is resolved during, so it is dropped instead.
function parsePosition(value: unknown): Y.RelativePosition | null {
  if (!isRecord(value) || !isId(value.item) || !isId(value.type)) return null;
  const { tname, assoc } = value;
  if (tname !== null && tname !== undefined && typeof tname !== "string") return null;
  if (assoc !== null && assoc !== undefined && typeof assoc !== "number") return null;
  if (value.item == null && value.type == null && tname == null) return null;
  return Y.createRelativePositionFromJSON(value);
}

function parseState(value: Record<string, unknown>): UserState {
  return {
    ...value,
    anchorPos: parsePosition(value.anchorPos),
    focusPos: parsePosition(value.focusPos),
    name: typeof value.name === "string" ? value.name : "",
    color: typeof value.color === "string" ? value.color : "",
    focusing: value.focusing === true,
    awarenessData: isRecord(value.awarenessData) ? value.awarenessData : {},
  };
}

/** Reads the host's list of remote presences; null when the text is not such a list. */
export function parseRemoteStates(json: string): RemoteState[] | null {
  let value: unknown;
  try {
    value = JSON.parse(json);
  } catch {
    return null;
  }
  if (!Array.isArray(value)) return null;
  const states: RemoteState[] = [];
  for (const entry of value as unknown[]) {
    if (!isRecord(entry) || !Number.isSafeInteger(entry.clientId) || !isRecord(entry.state))
      continue;
    states.push({ clientId: entry.clientId as number, state: parseState(entry.state) });
  }
  return states;
}
