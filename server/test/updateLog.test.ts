import * as Y from "yjs";
import { describe, expect, it } from "vitest";
import { openDatabase } from "../src/db/database.js";
import { syncDocument, unloadDocument } from "../src/sync/documentStore.js";
import { parseDocId } from "../src/sync/docIds.js";
import { storedState } from "../src/sync/updateLog.js";

describe("the update log", () => {
  it("appends small edits without waiting for compaction, folds them into the base state afterwards, and reloads the same document", async () => {
    const db = openDatabase(":memory:");
    const now = new Date().toISOString();
    db.prepare(
      `INSERT INTO "user" (id, name, email, "emailVerified", "createdAt", "updatedAt") VALUES ('u1', 'U', 'u@example.com', 1, ?, ?)`,
    ).run(now, now);
    const doc = parseDocId("5d4c3b2a-1f0e-4d9c-8b7a-6f5e4d3c2b1a")!;
    const source = new Y.Doc();
    const push = (update: Uint8Array) => {
      const result = syncDocument(db, {
        doc,
        userId: "u1",
        update,
        clientStateVector: null,
        now: Date.now(),
      });
      if (!result.ok) throw new Error(result.message);
    };
    push(Y.encodeStateAsUpdate(source));
    for (let i = 0; i < 250; i++) {
      const before = Y.encodeStateVector(source);
      source.getText("t").insert(i, "x");
      push(Y.encodeStateAsUpdate(source, before));
    }
    const logged = () =>
      (
        db.prepare("SELECT log_count FROM documents WHERE id = ?").get(doc.id) as {
          log_count: number;
        }
      ).log_count;
    const rows = () =>
      (db.prepare("SELECT count(*) AS n FROM document_updates").get() as { n: number }).n;
    expect([logged(), rows()]).toEqual([250, 250]);
    // Compaction runs on later turns of the event loop.
    while (logged() > 0) await new Promise((resolve) => setImmediate(resolve));
    expect(rows()).toBe(0);

    const copy = new Y.Doc();
    Y.applyUpdate(copy, storedState(db, doc.id)!);
    expect(copy.getText("t").toString()).toBe("x".repeat(250));

    unloadDocument(db, doc.id);
    const fresh = syncDocument(db, {
      doc,
      userId: "u1",
      update: new Uint8Array([0, 0]),
      clientStateVector: new Uint8Array([0]),
      now: Date.now(),
    });
    if (!fresh.ok) throw new Error(fresh.message);
    const reloaded = new Y.Doc();
    Y.applyUpdate(reloaded, fresh.diff);
    expect(reloaded.getText("t").toString()).toBe("x".repeat(250));
    db.close();
  });
});
