import * as Y from "yjs";
import {
  applyReply,
  recordReply,
  settleReply,
  storeReply,
  type DocExchangeDeps,
  type ReplyOutcome,
} from "./docExchange";
import { emptyRecord, type DocRecord } from "./store/docRecord";
import { FETCH_BATCH_DOCS, type FetchAsk, type FetchedDoc } from "./fetchedBatch";
import type { HttpTransport } from "./httpTransport";
import { LOAD_ORIGIN } from "./origins";
import type { EditRecords } from "./recordEditor";
import { TransportError } from "./transportError";

/** What fetching many documents at once needs. */
export type BatchFetchDeps = Pick<
  DocExchangeDeps,
  "editRecord" | "docs" | "ledger" | "now" | "setStatus" | "notifyContent"
> & { editRecords: EditRecords; transport: Pick<HttpTransport, "fetchMany"> };

/** A document the server listed, with what this device stores of it (null: nothing yet). */
export interface WantedDoc {
  id: string;
  record: DocRecord | null;
}

/**
 * Whether a document has nothing to send, so fetching what it lacks is a whole sync of it: one
 * open here or holding local changes is synced on its own, which also uploads.
 */
function onlyReceives(deps: BatchFetchDeps, { id, record }: WantedDoc): boolean {
  return (
    !deps.docs.isOpen(id) &&
    !deps.ledger.dirty.has(id) &&
    !(record && (record.dirty || record.derivedDirty))
  );
}

/**
 * Brings in documents the server listed, many per request. Answers the ids left for a sync of
 * their own: those with something to send, those the batch refused or did not know (their own
 * sync answers them as it always does), and every one when the server has no batched fetch.
 * Answers null when the server could not be reached or the sign-in expired; the status says so.
 */
export async function fetchInBatches(
  deps: BatchFetchDeps,
  wanted: readonly WantedDoc[],
): Promise<string[] | null> {
  const singles = wanted.filter((w) => !onlyReceives(deps, w)).map((w) => w.id);
  let rest = wanted.filter((w) => onlyReceives(deps, w));
  let fetched = false;
  while (rest.length > 0) {
    const asks: FetchAsk[] = rest.slice(0, FETCH_BATCH_DOCS).map(({ id, record }) => ({
      id,
      stateVector: Y.encodeStateVectorFromUpdate((record ?? emptyRecord()).state),
    }));
    const counters = new Map(asks.map(({ id }) => [id, deps.ledger.changeCount(id)]));
    let batch;
    try {
      batch = await deps.transport.fetchMany(asks);
    } catch (error) {
      const kind = error instanceof TransportError ? error.kind : "server";
      if (kind === "auth") {
        deps.setStatus({ authExpired: true, error: "Signed out" });
        return null;
      }
      if (kind === "network") {
        deps.setStatus({ error: "Offline" });
        return null;
      }
      // A server fault stays the business of each document's own sync, which reports it.
      break;
    }
    if (!batch) break;
    const states: FetchedState[] = [];
    for (const entry of batch.docs) {
      if (entry.kind === "state") states.push(entry);
      else singles.push(entry.id);
    }
    singles.push(...(await storeFetched(deps, states, counters)));
    fetched = true;
    rest = rest.slice(batch.docs.length);
  }
  if (fetched) deps.setStatus({ lastSyncedAt: deps.now(), error: null, authExpired: false });
  return [...singles, ...rest.map((w) => w.id)];
}

type FetchedState = Extract<FetchedDoc, { kind: "state" }>;

/**
 * Applies fetched states to the documents' copies here: the stored ones with one write for all,
 * an open one in memory. `counters` are the documents' change counts when they were asked for.
 * Answers the ids that could not be stored, for a sync of their own, which reports what fails.
 */
async function storeFetched(
  deps: BatchFetchDeps,
  states: readonly FetchedState[],
  counters: ReadonlyMap<string, number>,
): Promise<string[]> {
  const { docs, ledger } = deps;
  const byId = new Map(states.map((state) => [state.id, state]));
  const opened: FetchedState[] = [];
  const outcomes = new Map<string, ReplyOutcome>();
  try {
    await deps.editRecords([...byId.keys()], (id, stored) => {
      const reply = byId.get(id)!;
      if (docs.isOpen(id)) {
        // Opened while the batch travelled: the open copy takes the answer, and writes it.
        opened.push(reply);
        return false;
      }
      // Named by its id: a random name costs more than the rest of a small page's decoding.
      const doc = new Y.Doc({ guid: id });
      try {
        Y.applyUpdate(doc, stored.state, LOAD_ORIGIN);
        const outcome = applyReply(ledger, id, doc, counters.get(id)!, reply);
        recordReply(stored, doc, reply, outcome);
        outcomes.set(id, outcome);
        return true;
      } finally {
        doc.destroy();
      }
    });
  } catch {
    return [...byId.keys()];
  }
  for (const [id, outcome] of outcomes) settleReply(deps, id, outcome);
  const failed: string[] = [];
  for (const reply of opened) {
    const doc = docs.get(reply.id);
    try {
      if (doc) await storeReply(deps, reply.id, doc, counters.get(reply.id)!, reply);
      else failed.push(reply.id);
    } catch {
      failed.push(reply.id);
    }
  }
  return failed;
}
