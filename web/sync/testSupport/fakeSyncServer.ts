import * as Y from "yjs";
import type { SyncTransport } from "../syncService";
import { TransportError } from "../transportError";
import type { FetchAsk, FetchedBatch, FetchedDoc } from "../fetchedBatch";
import type { ChangesPage, SyncReply, SyncRequest } from "../httpTransport";
import type { DerivedText } from "../store/docRecord";

/** A server stand-in holding documents in memory, with a change feed and switchable faults. */
export class FakeSyncServer {
  readonly docs = new Map<string, { doc: Y.Doc; seq: number; derived: DerivedText | null }>();
  readonly deleted = new Set<string>();
  readonly refused = new Map<string, string>();
  private feed: { id: string; seq: number }[] = [];
  private seq = 0;
  /** Error kind every request fails with while set. */
  failWith: TransportError["kind"] | null = null;
  pageSize = 100;
  /** Whether it knows the batched fetch, and how many documents it answers per batch. */
  batchFetch = true;
  batchSize = 200;
  readonly calls: string[] = [];

  private check(what: string): void {
    this.calls.push(what);
    if (this.failWith)
      throw new TransportError(
        this.failWith,
        `fake ${this.failWith}`,
        this.failWith === "network" ? undefined : 500,
      );
  }

  /** The newest sequence number handed out. */
  get lastSeq(): number {
    return this.seq;
  }

  /** Text of a document's "body" as the server holds it. */
  text(id: string): string {
    return this.docs.get(id)?.doc.getText("body").toString() ?? "";
  }

  /** A transport speaking to this server. */
  transport(): SyncTransport {
    return {
      sync: async (id: string, request: SyncRequest): Promise<SyncReply> => {
        this.check(`sync ${id}`);
        const reason = this.refused.get(id);
        if (reason || this.deleted.has(id))
          throw new TransportError("rejected", reason ?? "Not found", 404);
        let entry = this.docs.get(id);
        if (!entry) {
          entry = { doc: new Y.Doc(), seq: 0, derived: null };
          this.docs.set(id, entry);
        }
        const before = Y.encodeStateVector(entry.doc);
        Y.applyUpdate(entry.doc, request.update);
        if (request.derived) entry.derived = request.derived;
        if (!sameBytes(before, Y.encodeStateVector(entry.doc)) || entry.seq === 0) {
          entry.seq = ++this.seq;
          this.feed = this.feed.filter((e) => e.id !== id);
          this.feed.push({ id, seq: entry.seq });
        }
        return {
          update: Y.encodeStateAsUpdate(entry.doc, request.stateVector),
          stateVector: Y.encodeStateVector(entry.doc),
          seq: entry.seq,
        };
      },
      fetchMany: async (asks: readonly FetchAsk[]): Promise<FetchedBatch | null> => {
        this.check(`fetchMany ${asks.length}`);
        if (!this.batchFetch) return null;
        const docs = asks.slice(0, this.batchSize).map((ask) => this.fetched(ask));
        return { docs, more: docs.length < asks.length };
      },
      changes: async (cursor: number): Promise<ChangesPage> => {
        this.check(`changes ${cursor}`);
        const after = this.feed.filter((e) => e.seq > cursor);
        const docs = after.slice(0, this.pageSize);
        return { docs, cursor: docs.at(-1)?.seq ?? cursor, hasMore: after.length > docs.length };
      },
      deleteDoc: async (id: string): Promise<void> => {
        this.check(`delete ${id}`);
        this.docs.delete(id);
        this.deleted.add(id);
      },
    };
  }

  private fetched({ id, stateVector }: FetchAsk): FetchedDoc {
    const reason = this.refused.get(id);
    if (reason || this.deleted.has(id))
      return { id, kind: "refused", status: 404, message: reason ?? "Not found" };
    const entry = this.docs.get(id);
    if (!entry) return { id, kind: "absent" };
    return {
      id,
      kind: "state",
      update: Y.encodeStateAsUpdate(entry.doc, stateVector),
      stateVector: Y.encodeStateVector(entry.doc),
      seq: entry.seq,
    };
  }

  /** Puts a change-feed entry for a document without content, as if another device changed it. */
  announce(id: string): void {
    const seq = ++this.seq;
    this.docs.set(id, { doc: new Y.Doc(), seq, derived: null });
    this.feed.push({ id, seq });
  }
}

function sameBytes(a: Uint8Array, b: Uint8Array): boolean {
  return a.length === b.length && a.every((v, i) => v === b[i]);
}
