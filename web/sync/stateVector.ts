import * as Y from "yjs";

/** Whether state vector `a` holds every change that `b` holds. */
export function covers(a: Uint8Array, b: Uint8Array): boolean {
  const have = Y.decodeStateVector(a);
  for (const [client, clock] of Y.decodeStateVector(b)) {
    if ((have.get(client) ?? 0) < clock) return false;
  }
  return true;
}
