import { randomUUID } from "node:crypto";
import * as Y from "yjs";
import { pagesMap } from "../../web/workspace/document.js";
import type { TestClient } from "./client.js";

const b64 = (bytes: Uint8Array) => Buffer.from(bytes).toString("base64");
const bytes = (text: string) => new Uint8Array(Buffer.from(text, "base64"));

/** One device's copy of a document, synced over HTTP the way the web client does it. */
export class SyncedDoc {
  readonly doc = new Y.Doc();
  serverStateVector: Uint8Array | null = null;
  seq = 0;

  constructor(
    private readonly client: TestClient,
    readonly id: string,
  ) {}

  get text(): string {
    return this.doc.getText("t").toString();
  }

  type(at: number, text: string): void {
    this.doc.getText("t").insert(at, text);
  }

  /** One sync run: push what the server lacks, apply what it answers. */
  async sync(derived?: { plainText: string; markdown: string }) {
    const update = this.serverStateVector
      ? Y.encodeStateAsUpdate(this.doc, this.serverStateVector)
      : Y.encodeStateAsUpdate(this.doc);
    const answer = await this.client.request("POST", `/api/sync/${encodeURIComponent(this.id)}`, {
      update: b64(update),
      stateVector: b64(Y.encodeStateVector(this.doc)),
      ...(derived ? { derived } : {}),
    });
    if (answer.status === 200) {
      Y.applyUpdate(this.doc, bytes(answer.body.update), "remote");
      this.serverStateVector = bytes(answer.body.stateVector);
      this.seq = Math.max(this.seq, answer.body.seq as number);
    }
    return answer;
  }

  /** True when the server's answered state vector covers this copy's own. */
  isClean(): boolean {
    if (!this.serverStateVector) return false;
    const server = Y.decodeStateVector(this.serverStateVector);
    for (const [client, clock] of Y.decodeStateVector(Y.encodeStateVector(this.doc))) {
      if ((server.get(client) ?? 0) < clock) return false;
    }
    return true;
  }
}

/**
 * Adds a top-level page to the user's workspace and syncs its text with the derived forms the
 * web client would upload; answers the page's id.
 */
export async function syncedPage(
  user: { client: TestClient; userId: string },
  title: string,
  text: string,
): Promise<string> {
  const ws = new SyncedDoc(user.client, `ws:${user.userId}`);
  await ws.sync();
  const id = randomUUID();
  const entry = new Y.Map<unknown>();
  pagesMap(ws.doc).set(id, entry);
  for (const [key, value] of Object.entries({ title, parentId: null, sortKey: "a" }))
    entry.set(key, value);
  await ws.sync();
  const doc = new SyncedDoc(user.client, id);
  doc.type(0, text);
  await doc.sync({ plainText: text, markdown: text });
  return id;
}

export { b64, bytes };
