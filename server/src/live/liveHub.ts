import type { SessionReader } from "../auth/sessionReader.js";
import type { Db } from "../db/database.js";
import { encodeBase64 } from "../sync/base64.js";
import { EMPTY_UPDATE, MalformedUpdateError } from "../sync/crdt.js";
import type { DocumentEvents } from "../sync/documentEvents.js";
import { parseDocId, type DocId } from "../sync/docIds.js";
import { resolveAccess, type Refusal } from "../sync/access.js";
import {
  holdDocument,
  queueLiveUpdate,
  releaseDocument,
  saveDerived,
  syncDocument,
} from "../sync/documentStore.js";
import type { Saved } from "../sync/writeBatch.js";
import { canEdit } from "../sync/roles.js";
import { CLOSE } from "./closeCodes.js";
import type { Connection, ConnectionHost } from "./connection.js";
import type { ClientFrame } from "./frames.js";
import { Rooms } from "./rooms.js";

/** What the live socket is built from, with its deadlines. */
export interface LiveOptions {
  readSession: SessionReader;
  db: Db;
  events: DocumentEvents;
  allowedOrigins: readonly string[];
  now: () => number;
  /** Largest update one "update" frame may carry, in bytes. */
  updateLimit: number;
  /** How long a socket without a cookie session may take to send its "auth" frame. */
  authDeadlineMs?: number;
  /** Silence after which a socket is closed; clients ping every 25 s. */
  idleMs?: number;
}

/** Pushes the server's nudges to connected clients. */
export interface LiveHub {
  /** Sends a frame ("shared", "notifications") to every connection of a user. */
  notifyUser(userId: string, frame: object): void;
  /** Sends a frame ("discussion") to every connection joined to a document. */
  notifyDoc(doc: DocId, frame: object): void;
}

function refusalCode(refusal: Refusal): string {
  return refusal.status === 410 ? "deleted" : refusal.status === 403 ? "forbidden" : "not_found";
}

/** Routes the frames of authenticated connections to rooms and storage. */
export class LiveServer implements LiveHub, ConnectionHost {
  /** An open room keeps its document loaded, so an edit never waits for a page to be parsed. */
  private readonly rooms = new Rooms({
    opened: (doc) => holdDocument(this.options.db, doc),
    closed: (doc) => releaseDocument(this.options.db, doc),
  });
  private readonly connections = new Set<Connection>();
  private readonly byUser = new Map<string, Set<Connection>>();

  constructor(readonly options: LiveOptions) {}

  register(connection: Connection): void {
    this.connections.add(connection);
    const userId = connection.caller!.userId;
    const set = this.byUser.get(userId) ?? new Set();
    set.add(connection);
    this.byUser.set(userId, set);
  }

  unregister(connection: Connection): void {
    for (const doc of connection.joined) this.rooms.leave(doc, connection.conn);
    connection.joined.clear();
    this.connections.delete(connection);
    const userId = connection.caller?.userId;
    if (userId === undefined) return;
    const set = this.byUser.get(userId);
    set?.delete(connection);
    if (set?.size === 0) this.byUser.delete(userId);
  }

  notifyUser(userId: string, frame: object): void {
    for (const connection of this.byUser.get(userId) ?? []) connection.send(frame);
  }

  notifyDoc(doc: DocId, frame: object): void {
    this.rooms.broadcast(doc, frame, null);
  }

  documentChanged(doc: DocId, update: Uint8Array, sourceConn: string | null): void {
    this.rooms.broadcast(doc, { t: "update", doc, update: encodeBase64(update) }, sourceConn);
  }

  /**
   * Checks every member of a room again after the document's rights changed (all rooms when
   * `doc` is null): a member who lost access is denied and hears no more of it, a changed role
   * is told.
   */
  accessChanged(doc: DocId | null): void {
    const { db } = this.options;
    for (const connection of this.connections) {
      for (const joined of doc === null ? [...connection.joined] : [doc]) {
        const current = this.rooms.roleOf(joined, connection.conn);
        const parsed = current ? parseDocId(joined) : null;
        if (!current || !parsed) continue;
        const access = resolveAccess(db, parsed, connection.caller!.userId);
        if (!access.ok) this.deny(connection, joined, access);
        else if (access.role !== current) {
          this.rooms.setRole(joined, connection.conn, access.role);
          connection.send({ t: "role", doc: joined, role: access.role });
        }
      }
    }
  }

  documentPurged(doc: DocId): void {
    for (const connection of this.connections) connection.joined.delete(doc);
    this.rooms.close(doc, { t: "denied", doc, code: "deleted" });
  }

  sweepIdle(idleMs: number): void {
    const now = this.options.now();
    for (const connection of this.connections) {
      if (now - connection.lastHeard > idleMs) connection.close(CLOSE.idle);
    }
  }

  closeAll(): void {
    for (const connection of this.connections) connection.close(CLOSE.shutdown);
  }

  private deny(connection: Connection, doc: DocId, refusal: Refusal): void {
    if (connection.joined.delete(doc)) this.rooms.leave(doc, connection.conn);
    connection.send({ t: "denied", doc, code: refusalCode(refusal) });
  }

  handle(connection: Connection, frame: ClientFrame): void {
    const { db, events, now } = this.options;
    const userId = connection.caller!.userId;
    switch (frame.t) {
      case "auth":
        return;
      case "ping":
        connection.send({ t: "pong" });
        return;
      case "join": {
        const result = syncDocument(db, {
          doc: frame.doc,
          userId,
          update: EMPTY_UPDATE,
          clientStateVector: frame.sv,
          now: now(),
        });
        if (!result.ok) return this.deny(connection, frame.doc.id, result);
        connection.joined.add(frame.doc.id);
        const peers = this.rooms.join(frame.doc.id, connection, result.role);
        connection.send({
          t: "joined",
          doc: frame.doc.id,
          role: result.role,
          update: encodeBase64(result.diff),
          sv: encodeBase64(result.stateVector),
        });
        connection.send({ t: "awareness", doc: frame.doc.id, peers });
        return;
      }
      case "leave":
        connection.joined.delete(frame.doc.id);
        this.rooms.leave(frame.doc.id, connection.conn);
        return;
      case "update": {
        const role = this.rooms.roleOf(frame.doc.id, connection.conn);
        if (!role) return connection.send({ t: "error", doc: frame.doc.id, code: "not_joined" });
        if (!canEdit(role))
          return connection.send({ t: "error", doc: frame.doc.id, code: "read_only" });
        const doc = frame.doc.id;
        // "saved" only once the update is committed; the room hears it before that.
        const ack = (saved: Saved | null) =>
          connection.send(
            saved
              ? { t: "saved", doc, sv: encodeBase64(saved.stateVector), seq: saved.seq }
              : { t: "error", doc, code: "server_error" },
          );
        let result;
        try {
          result = queueLiveUpdate(
            db,
            { doc: frame.doc, userId, update: frame.update, now: now() },
            ack,
          );
        } catch (error) {
          const code = error instanceof MalformedUpdateError ? "bad_update" : "server_error";
          return connection.send({ t: "error", doc, code });
        }
        if (!result.ok) return this.deny(connection, doc, result);
        if (result.integrated) events.changed(doc, frame.update, connection.conn, userId);
        return;
      }
      case "derived": {
        const role = this.rooms.roleOf(frame.doc.id, connection.conn);
        if (!role) return connection.send({ t: "error", doc: frame.doc.id, code: "not_joined" });
        const { id, plainText, markdown } = frame;
        const result = saveDerived(db, frame.doc, userId, { id, plainText, markdown }, now());
        if (!result.ok)
          return connection.send({ t: "error", doc: frame.doc.id, code: refusalCode(result) });
        connection.send({ t: "derived-saved", doc: frame.doc.id, id });
        return;
      }
      case "awareness":
        if (!this.rooms.roleOf(frame.doc.id, connection.conn)) {
          return connection.send({ t: "error", doc: frame.doc.id, code: "not_joined" });
        }
        this.rooms.setPresence(frame.doc.id, connection, frame.clientId, frame.state);
        return;
    }
  }
}
