import type { FastifyInstance, FastifyReply, FastifyRequest } from "fastify";
import type { EditorStateJson } from "../../../web/page/versions/editorJson.js";
import { stateWordCount, summarizeVersion } from "../../../web/page/versions/versionSummary.js";
import type { SessionReader } from "../auth/sessionReader.js";
import type { Db } from "../db/database.js";
import { statement } from "../db/statements.js";
import { NO_ACCESS_MESSAGE, resolveAccess } from "../sync/access.js";
import type { DocumentEvents } from "../sync/documentEvents.js";
import { parseDocId, type DocId } from "../sync/docIds.js";
import { canEdit, type Role } from "../sync/roles.js";
import { restoreVersion } from "../versions/restoreVersion.js";
import { documentOwner } from "../versions/serverUpdate.js";
import { snapshotPage, type PageSnapshot } from "../versions/versionMaker.js";
import {
  findVersion,
  listVersionRows,
  newestVersion,
  pendingAuthors,
  userNames,
  type VersionSummaryRow,
} from "../versions/versionStore.js";
import { requireCaller } from "./caller.js";

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;
const NOT_A_PAGE = "This is not a page id.";
const NO_VERSION = "This version was not found.";

type Params = { id: string; versionId?: string };

function iso(ms: number): string {
  return new Date(ms).toISOString();
}

function sameBytes(a: Uint8Array, b: Uint8Array): boolean {
  return a.length === b.length && a.every((byte, i) => byte === b[i]);
}

function authorList(ids: readonly string[], names: Map<string, string>): { name: string }[] {
  return ids.flatMap((id) => {
    const name = names.get(id);
    return name === undefined ? [] : [{ name }];
  });
}

function summaryOf(row: VersionSummaryRow, names: Map<string, string>) {
  return {
    id: row.id,
    createdAt: iso(row.created_at),
    ...(row.reason ? { reason: row.reason } : {}),
    authors: authorList(JSON.parse(row.authors) as string[], names),
    changes: row.added === null ? null : { added: row.added, removed: row.removed ?? 0 },
    titleChanged: row.title_changed === 1,
    preview: row.preview,
    wordCount: row.word_count,
  };
}

function updatedAt(db: Db, id: string): number {
  const row = statement<[string], { updated_at: number }>(
    db,
    "SELECT updated_at FROM documents WHERE id = ?",
  ).get(id);
  return row?.updated_at ?? 0;
}

/** The present state against the newest version; the counts are left out when it cannot be read. */
function currentSummary(db: Db, pageId: DocId, snapshot: PageSnapshot, names: Map<string, string>) {
  const newest = newestVersion(db, pageId);
  const saved = !!newest && sameBytes(newest.state_vector, snapshot.stateVector);
  const older = newest ? (JSON.parse(newest.editor_state) as EditorStateJson) : null;
  const summary = saved ? null : summarizeVersion(older, snapshot.editorState());
  return {
    updatedAt: iso(updatedAt(db, pageId)),
    wordCount: summary?.wordCount ?? newest?.word_count ?? 0,
    authors: authorList(pendingAuthors(db, pageId), names),
    saved,
    changes: summary ? summary.changes : undefined,
    titleChanged: !!newest && newest.title !== snapshot.title,
  };
}

/** Version history of pages: the list, one version, and restoring one. */
export function registerVersionRoutes(
  app: FastifyInstance,
  deps: { readSession: SessionReader; db: Db; events: DocumentEvents; now: () => number },
): void {
  const { readSession, db, now } = deps;

  /** The caller's role on a stored page, or an answer already sent (400, 401 or 404). */
  const pageRole = (
    request: FastifyRequest<{ Params: Params }>,
    reply: FastifyReply,
  ): { pageId: DocId; role: Role; userId: string } | null => {
    const caller = requireCaller(readSession, request, reply);
    if (!caller) return null;
    const doc = parseDocId(request.params.id);
    if (!doc || doc.kind !== "page") {
      void reply.code(400).send({ message: NOT_A_PAGE });
      return null;
    }
    const access = documentOwner(db, doc.id) ? resolveAccess(db, doc, caller.userId) : null;
    // Someone without access learns nothing, not even that the page exists.
    if (!access?.ok) {
      void reply.code(404).send({ message: NO_ACCESS_MESSAGE });
      return null;
    }
    return { pageId: doc.id, role: access.role, userId: caller.userId };
  };

  app.get<{ Params: Params }>("/api/pages/:id/versions", async (request, reply) => {
    const page = pageRole(request, reply);
    if (!page) return reply;
    const rows = listVersionRows(db, page.pageId);
    const pending = pendingAuthors(db, page.pageId);
    const names = userNames(db, [
      ...rows.flatMap((row) => JSON.parse(row.authors) as string[]),
      ...pending,
    ]);
    let current = null;
    try {
      const snapshot = snapshotPage(db, page.pageId, now());
      if (snapshot) current = currentSummary(db, page.pageId, snapshot, names);
    } catch {
      // A present state the editor cannot read is still listed, without its counts.
      current = {
        updatedAt: iso(updatedAt(db, page.pageId)),
        wordCount: 0,
        authors: [],
        saved: false,
        titleChanged: false,
      };
    }
    reply.header("cache-control", "no-store");
    return { versions: rows.map((row) => summaryOf(row, names)), current };
  });

  app.get<{ Params: Params }>("/api/pages/:id/versions/:versionId", async (request, reply) => {
    const page = pageRole(request, reply);
    if (!page) return reply;
    const versionId = request.params.versionId ?? "";
    reply.header("cache-control", "no-store");
    if (versionId === "current") {
      let snapshot: PageSnapshot | null;
      try {
        snapshot = snapshotPage(db, page.pageId, now());
      } catch {
        return reply
          .code(422)
          .send({ message: "This page holds content this server cannot read." });
      }
      if (!snapshot) return reply.code(404).send({ message: NO_VERSION });
      const authors = pendingAuthors(db, page.pageId);
      return {
        id: "current",
        title: snapshot.title,
        state: snapshot.editorState(),
        createdAt: iso(updatedAt(db, page.pageId)),
        wordCount: stateWordCount(snapshot.editorState()),
        authors: authorList(authors, userNames(db, authors)),
      };
    }
    const version = UUID.test(versionId)
      ? findVersion(db, page.pageId, versionId.toLowerCase())
      : undefined;
    if (!version) return reply.code(404).send({ message: NO_VERSION });
    const authors = JSON.parse(version.authors) as string[];
    return {
      id: version.id,
      title: version.title,
      state: JSON.parse(version.editor_state) as EditorStateJson,
      createdAt: iso(version.created_at),
      wordCount: version.word_count,
      authors: authorList(authors, userNames(db, authors)),
    };
  });

  app.post<{ Params: Params }>(
    "/api/pages/:id/versions/:versionId/restore",
    async (request, reply) => {
      const page = pageRole(request, reply);
      if (!page) return reply;
      const versionId = request.params.versionId ?? "";
      if (versionId === "current") {
        return reply.code(400).send({ message: "The page is already as it is now." });
      }
      if (!canEdit(page.role)) {
        return reply.code(403).send({ message: "You can view this page but not change it." });
      }
      if (!UUID.test(versionId)) return reply.code(404).send({ message: NO_VERSION });
      const outcome = restoreVersion(
        deps,
        page.pageId,
        versionId.toLowerCase(),
        page.userId,
        now(),
      );
      if (!outcome.ok) return reply.code(outcome.status).send({ message: outcome.message });
      return { previousVersionId: outcome.previousVersionId };
    },
  );
}
