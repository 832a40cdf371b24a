import type { Caller, SessionReader } from "../auth/sessionReader.js";

/**
 * How long a live socket may go on a session check before it is checked again: on this schedule
 * for every open session, and before any frame is handled. Sessions ended through the accounts
 * layer close their sockets at once; this catches the rest (a session expired or removed outside
 * it).
 */
export const SESSION_RECHECK_MS = 30_000;

/** What the watch needs of a socket: to be told that its session is over. */
export interface SessionSocket {
  sessionEnded(): void;
}

/** One session with every socket that holds it open. */
export class WatchedSession {
  ended = false;
  readonly sockets = new Set<SessionSocket>();

  constructor(
    readonly id: string,
    readonly credentials: Headers,
    public expiresAt: number,
    public checkedAt: number,
  ) {}
}

/**
 * Keeps the session of every authenticated live socket checked. A socket whose session ended is
 * told at once and gets nothing further; the session is looked up again when its last check is
 * older than the interval, when its expiry passes, and on each sweep.
 */
export class SessionWatch {
  private readonly sessions = new Map<string, WatchedSession>();

  constructor(
    private readonly readSession: SessionReader,
    private readonly now: () => number,
    readonly recheckMs = SESSION_RECHECK_MS,
  ) {}

  /** Starts watching a socket that has just proved its session. */
  track(socket: SessionSocket, caller: Caller, credentials: Headers): WatchedSession {
    let session = this.sessions.get(caller.sessionId);
    if (!session || session.ended) {
      session = new WatchedSession(caller.sessionId, credentials, caller.expiresAt, this.now());
      this.sessions.set(caller.sessionId, session);
    }
    session.sockets.add(socket);
    return session;
  }

  untrack(socket: SessionSocket, session: WatchedSession): void {
    session.sockets.delete(socket);
    if (session.sockets.size === 0 && this.sessions.get(session.id) === session) {
      this.sessions.delete(session.id);
    }
  }

  /** The accounts layer ended a session: its sockets close now. */
  ended(sessionId: string): void {
    const session = this.sessions.get(sessionId);
    if (session) this.end(session);
  }

  /** Whether a frame may still go to a socket of this session; checks again once it expired. */
  mayDeliver(session: WatchedSession): boolean {
    if (session.ended) return false;
    return this.now() < session.expiresAt || this.recheck(session);
  }

  /** Whether a frame from a socket of this session may be handled; checks again when stale. */
  mayHandle(session: WatchedSession): boolean {
    if (session.ended) return false;
    const now = this.now();
    if (now < session.expiresAt && now - session.checkedAt < this.recheckMs) return true;
    return this.recheck(session);
  }

  /** Checks every watched session again. */
  sweep(): void {
    for (const session of [...this.sessions.values()]) this.recheck(session);
  }

  private recheck(session: WatchedSession): boolean {
    const caller = this.readSession(session.credentials);
    if (!caller || caller.sessionId !== session.id) {
      this.end(session);
      return false;
    }
    session.expiresAt = caller.expiresAt;
    session.checkedAt = this.now();
    return true;
  }

  private end(session: WatchedSession): void {
    if (session.ended) return;
    session.ended = true;
    this.sessions.delete(session.id);
    for (const socket of [...session.sockets]) socket.sessionEnded();
  }
}
