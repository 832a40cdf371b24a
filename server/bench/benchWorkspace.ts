import * as Y from "yjs";
import type { openDatabase } from "../src/db/database.js";
import type { DocId } from "../src/sync/docIds.js";
import { syncDocument } from "../src/sync/documentStore.js";
import { pagesMap } from "../../web/workspace/document.js";

/** Stores one document of the bench's user, with derived text when given. */
export type BenchStore = (id: string, doc: Y.Doc, text?: string) => void;

/**
 * Makes the bench's one user "u1" and stores a workspace listing the pages at the top level;
 * answers that workspace and how to store the user's documents, through the path a sync takes.
 */
export function benchWorkspace(
  db: ReturnType<typeof openDatabase>,
  pages: readonly { id: string; title: string }[],
): { ws: Y.Doc; store: BenchStore } {
  db.prepare(
    `INSERT INTO "user" (id, name, email, emailVerified, createdAt, updatedAt) VALUES ('u1', 'U', 'u@x', 1, '', '')`,
  ).run();
  const ws = new Y.Doc();
  ws.transact(() => {
    for (const page of pages)
      pagesMap(ws).set(
        page.id,
        new Y.Map<unknown>([
          ["title", page.title],
          ["parentId", null],
        ]),
      );
  });
  const store: BenchStore = (id, doc, text) => {
    syncDocument(db, {
      doc: id.startsWith("ws:")
        ? { kind: "workspace", id: id as DocId, ownerId: "u1" }
        : { kind: "page", id: id as DocId },
      userId: "u1",
      update: Y.encodeStateAsUpdate(doc),
      clientStateVector: null,
      derived: text === undefined ? undefined : { plainText: text, markdown: text },
      now: 1,
    });
  };
  store("ws:u1", ws);
  return { ws, store };
}
