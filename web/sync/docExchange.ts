import * as Y from "yjs";
import { LOAD_ORIGIN, REMOTE_ORIGIN } from "./origins";
import type { DocLedger } from "./docLedger";
import type { SyncStore } from "./docStore";
import { emptyRecord, type DocRecord } from "./store/docRecord";
import type { SyncResult } from "./docSyncTypes";
import { applyNoting } from "./docUpdates";
import type { HttpTransport, SyncReply } from "./httpTransport";
import type { OpenDocs } from "./openDocs";
import type { EditRecord } from "./recordEditor";
import type { RecordLocks } from "./recordLocks";
import { covers } from "./stateVector";
import type { SyncStatus } from "./syncStatus";
import { TransportError } from "./transportError";

/** What one exchange of a document with the server needs. */
export interface DocExchangeDeps {
  store: SyncStore;
  locks: RecordLocks;
  editRecord: EditRecord;
  transport: Pick<HttpTransport, "sync">;
  docs: OpenDocs;
  ledger: DocLedger;
  online: () => boolean;
  now: () => number;
  log: (message: string) => void;
  setStatus: (patch: Partial<SyncStatus>) => void;
  notifyContent: (id: string) => void;
}

/**
 * Sends the server what it lacks of a document and applies what this device lacks, then stores
 * the result. The document is clean when nothing changed here meanwhile and the server holds
 * all of it.
 */
export async function exchangeDoc(deps: DocExchangeDeps, id: string): Promise<SyncResult> {
  const { store, locks, docs, ledger } = deps;
  if (!deps.online()) return { kind: "skipped", reason: "offline" };
  if (ledger.purged.has(id)) return { kind: "skipped", reason: "rejected" };
  // Edits reach the local store before the network sees them.
  const open = docs.isOpen(id);
  if (docs.writeWaiting(id)) await docs.persist(id);
  // An open document is sent from memory: the stored state is read only for a closed one.
  const read = (merge: boolean) =>
    locks.run(id, () => (merge ? store.load(id) : store.loadToReplace(id)));
  let record = (await read(!open)) ?? emptyRecord();
  if (open && !docs.isOpen(id)) record = (await read(true)) ?? emptyRecord();
  let temp: Y.Doc | null = null;
  // Named by its id: a random name costs more than the rest of a small page's decoding.
  const docAtStart = docs.get(id) ?? (temp = new Y.Doc({ guid: id }));
  if (temp) Y.applyUpdate(temp, record.state, LOAD_ORIGIN);
  const counter = ledger.changeCount(id);
  let reply;
  try {
    reply = await deps.transport.sync(id, {
      update: Y.encodeStateAsUpdate(docAtStart, record.serverStateVector ?? undefined),
      stateVector: Y.encodeStateVector(docAtStart),
      ...(record.derivedDirty && record.derived ? { derived: record.derived } : {}),
    });
  } catch (error) {
    temp?.destroy();
    return failure(deps, id, error);
  }
  const clean = await storeReply(deps, id, docs.get(id) ?? temp ?? docAtStart, counter, reply);
  temp?.destroy();
  deps.setStatus({ lastSyncedAt: deps.now(), error: null, authExpired: false });
  return { kind: "ok", clean };
}

/**
 * Applies what the server answered for a document to its copy here (the open one, if any) and
 * stores the result; answers whether the document is clean.
 */
export async function storeReply(
  deps: Pick<DocExchangeDeps, "editRecord" | "ledger" | "notifyContent">,
  id: string,
  doc: Y.Doc,
  counter: number,
  reply: SyncReply,
): Promise<boolean> {
  const outcome = applyReply(deps.ledger, id, doc, counter, reply);
  await deps.editRecord(
    id,
    (stored) => {
      recordReply(stored, doc, reply, outcome);
      return true;
    },
    "replace",
  );
  settleReply(deps, id, outcome);
  return outcome.clean;
}

/** What applying a server's answer did: brought content, and left the document clean. */
export interface ReplyOutcome {
  changed: boolean;
  clean: boolean;
}

/**
 * Applies the server's answer to a document. It is clean when it did not change here since
 * `counter` was read and the server holds all of it.
 */
export function applyReply(
  ledger: DocLedger,
  id: string,
  doc: Y.Doc,
  counter: number,
  reply: SyncReply,
): ReplyOutcome {
  const changed = applyNoting(doc, reply.update, REMOTE_ORIGIN);
  const clean =
    ledger.changeCount(id) === counter && covers(reply.stateVector, Y.encodeStateVector(doc));
  return { changed, clean };
}

/** Tells of a stored answer: listeners of new content, and the ledger of a clean document. */
export function settleReply(
  deps: Pick<DocExchangeDeps, "ledger" | "notifyContent">,
  id: string,
  { changed, clean }: ReplyOutcome,
): void {
  if (changed) deps.notifyContent(id);
  if (clean) deps.ledger.dirty.delete(id);
}

/**
 * Writes into a stored record what the server answered, once applied to `doc`: the document's
 * state, the server's state vector and seq, and the flags the outcome settles.
 */
export function recordReply(
  stored: DocRecord,
  doc: Y.Doc,
  reply: SyncReply,
  outcome: ReplyOutcome,
): void {
  stored.state = Y.encodeStateAsUpdate(doc);
  stored.serverStateVector = reply.stateVector;
  stored.seq = Math.max(stored.seq, reply.seq);
  if (outcome.changed) stored.searchText = null;
  if (outcome.clean) {
    stored.dirty = false;
    stored.derivedDirty = false;
  }
}

function failure(deps: DocExchangeDeps, id: string, error: unknown): SyncResult {
  const kind = error instanceof TransportError ? error.kind : "server";
  const message = error instanceof Error ? error.message : String(error);
  deps.log(`sync ${id} failed (${kind}): ${message}`);
  switch (kind) {
    case "auth":
      deps.setStatus({ authExpired: true, error: "Signed out" });
      return { kind: "auth" };
    case "rejected":
      deps.setStatus({ error: message });
      return { kind: "rejected", reason: message };
    case "network":
      deps.setStatus({ error: "Offline" });
      return { kind: "failed", error: "network" };
    default:
      deps.setStatus({ error: message });
      return { kind: "failed", error: "server" };
  }
}
