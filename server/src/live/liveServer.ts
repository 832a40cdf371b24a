import crypto from "node:crypto";
import type { IncomingMessage } from "node:http";
import type { Duplex } from "node:stream";
import type { FastifyInstance } from "fastify";
import { WebSocketServer, type RawData, type WebSocket } from "ws";
import type { Caller, SessionReader } from "../auth/sessionReader.js";
import { isAllowedOrigin } from "../http/cors.js";
import type { Db } from "../db/database.js";
import { encodeBase64 } from "../sync/base64.js";
import { EMPTY_UPDATE, MalformedUpdateError } from "../sync/crdt.js";
import type { DocumentEvents } from "../sync/documentEvents.js";
import type { DocId } from "../sync/docIds.js";
import { saveDerived, syncDocument, type Refusal } from "../sync/documentStore.js";
import { canEdit } from "../sync/roles.js";
import { CLOSE } from "./closeCodes.js";
import { parseClientFrame, type ClientFrame } from "./frames.js";
import { Rooms, type RoomMember } from "./rooms.js";

export const LIVE_PATH = "/api/live";
/** Largest frame: a join answer or update can carry a page's full state. */
export const LIVE_FRAME_LIMIT = 8 * 1024 * 1024;
/** Largest frame before the connection is authenticated. */
const PRE_AUTH_FRAME_LIMIT = 8 * 1024;

export interface LiveOptions {
  readSession: SessionReader;
  db: Db;
  events: DocumentEvents;
  allowedOrigins: readonly string[];
  now: () => number;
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

class Connection implements RoomMember {
  readonly conn = crypto.randomUUID();
  caller: Caller | null = null;
  lastHeard: number;
  readonly joined = new Set<DocId>();
  private credentials: Headers | null = null;

  constructor(
    private readonly ws: WebSocket,
    private readonly server: LiveServer,
    private readonly upgradeHeaders: Headers,
  ) {
    this.lastHeard = server.options.now();
  }

  get user() {
    const caller = this.caller!;
    return caller.handle
      ? { id: caller.userId, name: caller.name, handle: caller.handle }
      : { id: caller.userId, name: caller.name };
  }

  send(frame: object): void {
    if (this.ws.readyState === this.ws.OPEN) this.ws.send(JSON.stringify(frame));
  }

  close(close: { code: number; reason: string }): void {
    this.ws.close(close.code, close.reason);
  }

  /** Accepts the connection for a user once a session proved who it is. */
  accept(caller: Caller, credentials: Headers): void {
    this.caller = caller;
    this.credentials = credentials;
    this.server.register(this);
    this.send({ t: "hello", conn: this.conn });
  }

  start(authDeadlineMs: number): void {
    if (this.upgradeHeaders.has("cookie")) {
      const caller = this.server.options.readSession(this.upgradeHeaders);
      if (caller) return this.accept(caller, this.upgradeHeaders);
    }
    setTimeout(() => {
      if (!this.caller) this.close(CLOSE.unauthorized);
    }, authDeadlineMs).unref();
  }

  /** Checks again that the session still exists, closing with 4401 once it was revoked. */
  revalidate(): void {
    if (!this.credentials) return;
    const caller = this.server.options.readSession(this.credentials);
    if (!caller || caller.userId !== this.caller?.userId) this.close(CLOSE.unauthorized);
  }

  receive(data: RawData, isBinary: boolean): void {
    this.lastHeard = this.server.options.now();
    if (isBinary) return;
    const text = data.toString();
    if (!this.caller && text.length > PRE_AUTH_FRAME_LIMIT) return this.close(CLOSE.unauthorized);
    const parsed = parseClientFrame(text);
    if (!parsed.ok) {
      if (parsed.problem.kind === "malformed")
        return this.close(this.caller ? CLOSE.malformed : CLOSE.unauthorized);
      if (!this.caller) return this.close(CLOSE.unauthorized);
      return this.send({ t: "error", doc: parsed.problem.doc, code: parsed.problem.code });
    }
    const frame = parsed.frame;
    if (!this.caller) {
      // Nothing but the token is read before the connection is authenticated.
      if (frame.t !== "auth") return this.close(CLOSE.unauthorized);
      const headers = new Headers({ authorization: `Bearer ${frame.token}` });
      const caller = this.server.options.readSession(headers);
      return caller ? this.accept(caller, headers) : this.close(CLOSE.unauthorized);
    }
    this.server.handle(this, frame);
  }

  closed(): void {
    this.server.unregister(this);
  }
}

class LiveServer implements LiveHub {
  private readonly rooms = new Rooms();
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
        connection.revalidate();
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
        let result;
        try {
          result = syncDocument(db, {
            doc: frame.doc,
            userId,
            update: frame.update,
            clientStateVector: null,
            now: now(),
          });
        } catch (error) {
          const code = error instanceof MalformedUpdateError ? "bad_update" : "server_error";
          return connection.send({ t: "error", doc: frame.doc.id, code });
        }
        if (!result.ok) return this.deny(connection, frame.doc.id, result);
        if (result.integrated) events.changed(frame.doc.id, frame.update, connection.conn);
        connection.send({
          t: "saved",
          doc: frame.doc.id,
          sv: encodeBase64(result.stateVector),
          seq: result.seq,
        });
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

function upgradeHeaders(request: IncomingMessage): Headers {
  const headers = new Headers();
  const cookie = request.headers.cookie;
  if (cookie) headers.set("cookie", cookie);
  return headers;
}

function refuseUpgrade(socket: Duplex, status: string): void {
  socket.end(`HTTP/1.1 ${status}\r\nConnection: close\r\nContent-Length: 0\r\n\r\n`);
}

/**
 * Serves the live socket on the app's HTTP server. A browser upgrade must come from an allowed
 * origin, since it carries the user's cookie; the desktop authenticates with its first frame.
 */
export function attachLiveSocket(app: FastifyInstance, options: LiveOptions): LiveHub {
  const live = new LiveServer(options);
  const wss = new WebSocketServer({ noServer: true, maxPayload: LIVE_FRAME_LIMIT });
  const idleMs = options.idleMs ?? 60_000;
  let sweeper: NodeJS.Timeout | null = null;

  const unsubscribe = options.events.subscribe({
    changed: (doc, update, sourceConn) => live.documentChanged(doc, update, sourceConn),
    purged: (doc) => live.documentPurged(doc),
  });

  app.server.on("upgrade", (request: IncomingMessage, socket: Duplex, head: Buffer) => {
    const path = (request.url ?? "").split("?")[0];
    if (path !== LIVE_PATH) return refuseUpgrade(socket, "404 Not Found");
    const origin = request.headers.origin;
    if (origin !== undefined && !isAllowedOrigin(origin, options.allowedOrigins)) {
      return refuseUpgrade(socket, "403 Forbidden");
    }
    wss.handleUpgrade(request, socket, head, (ws) => {
      const connection = new Connection(ws, live, upgradeHeaders(request));
      connection.start(options.authDeadlineMs ?? 5000);
      ws.on("message", (data, isBinary) => {
        try {
          connection.receive(data, isBinary);
        } catch (error) {
          app.log.error({ err: error }, "live frame failed");
        }
      });
      ws.on("close", () => connection.closed());
      ws.on("error", () => ws.terminate());
    });
  });

  app.addHook("onReady", async () => {
    sweeper = setInterval(() => live.sweepIdle(idleMs), Math.min(15_000, idleMs / 2));
    sweeper.unref();
  });
  app.addHook("preClose", async () => {
    if (sweeper) clearInterval(sweeper);
    unsubscribe();
    live.closeAll();
    wss.close();
  });
  return live;
}
