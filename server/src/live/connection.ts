import crypto from "node:crypto";
import type { RawData, WebSocket } from "ws";
import type { Caller, SessionReader } from "../auth/sessionReader.js";
import type { DocId } from "../sync/docIds.js";
import { CLOSE } from "./closeCodes.js";
import { parseClientFrame, type ClientFrame } from "./frames.js";
import type { RoomMember } from "./rooms.js";

/** Largest frame before the connection is authenticated. */
const PRE_AUTH_FRAME_LIMIT = 8 * 1024;

/** What a connection needs of the server that holds it. */
export interface ConnectionHost {
  readonly options: { readSession: SessionReader; now: () => number };
  register(connection: Connection): void;
  unregister(connection: Connection): void;
  handle(connection: Connection, frame: ClientFrame): void;
}

/** One live socket: its authentication, its rooms and the frames it receives. */
export class Connection implements RoomMember {
  readonly conn = crypto.randomUUID();
  caller: Caller | null = null;
  lastHeard: number;
  readonly joined = new Set<DocId>();
  private credentials: Headers | null = null;

  constructor(
    private readonly ws: WebSocket,
    private readonly server: ConnectionHost,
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
