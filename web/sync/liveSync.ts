import * as Y from "yjs";
import { fromBase64, toBase64 } from "./base64";
import type { DerivedText } from "./store/docRecord";
import { LiveClient, type LiveClientOptions, type LiveFrameIn } from "./liveClient";
import type { LiveStatus } from "./liveConnection";
import { canEdit, isJoined, needsJoin, nextRoom, roomRole, type RoomState } from "./room";
import type { SyncService } from "./syncService";
import type { LiveObserver } from "./liveDocs";
import { field, inspect, unvalidatedValue, type Unvalidated } from "../platform/values/unvalidated";

/**
 * Largest update sent over the live socket. A larger one (a big paste, a page's first upload)
 * goes over HTTP at once instead: as raw bytes rather than base64 text, without holding up the
 * socket's other frames, and refused there with a status the sync service parks on.
 */
export const LIVE_UPDATE_MAX_BYTES = 1024 * 1024;
/** The server's code for an update over its size limit. */
const TOO_LARGE_CODE = "too_large";

/** Another editor's presence in a document. */
export interface Peer {
  key: string;
  conn: string;
  clientId: number;
  user: Unvalidated;
  state: Unvalidated;
}

/** The connection the room layer drives. */
export type LiveConnection = Pick<
  LiveClient,
  "start" | "stop" | "setOnline" | "kick" | "getStatus" | "send"
>;

/** The sync service's live plug-in points. */
export type LiveSyncTarget = Pick<
  SyncService,
  | "observeLive"
  | "setLiveJoined"
  | "applyLive"
  | "markLiveSaved"
  | "markLiveDerivedSaved"
  | "syncDoc"
>;

/** What the room layer is built from. */
export interface LiveSyncOptions extends Omit<LiveClientOptions, "onMessage" | "onStatus"> {
  sync: LiveSyncTarget;
  /** Builds the connection; tests pass a fake. */
  connect?: (options: LiveClientOptions) => LiveConnection;
}

type Listener = () => void;

function addTo<K>(map: Map<K, Set<Listener>>, key: K, listener: Listener): () => void {
  const set = map.get(key) ?? new Set<Listener>();
  set.add(listener);
  map.set(key, set);
  return () => {
    set.delete(listener);
    if (set.size === 0 && map.get(key) === set) map.delete(key);
  };
}

function bytes(value: unknown): Uint8Array | null {
  if (typeof value !== "string") return null;
  try {
    return fromBase64(value);
  } catch {
    return null;
  }
}

/** Rooms, updates and presence of the open documents on the live socket. */
export class LiveSync {
  private readonly sync: LiveSyncTarget;
  private readonly client: LiveConnection;
  private readonly log: (message: string) => void;
  private readonly docs = new Map<string, Y.Doc>();
  private readonly rooms = new Map<string, RoomState>();
  private readonly presence = new Map<string, Map<string, Peer>>();
  private readonly localAwareness = new Map<string, Map<number, unknown>>();
  private readonly docListeners = new Map<string, Set<Listener>>();
  private readonly discussionListeners = new Map<string, Set<Listener>>();
  private readonly sharedListeners = new Set<Listener>();
  private readonly notificationListeners = new Set<Listener>();
  private readonly statusListeners = new Set<(status: LiveStatus) => void>();
  private readonly derivedSent = new Map<string, DerivedText & { id: number }>();
  private lastDerivedId = 0;
  private readonly unobserve: () => void;

  constructor(options: LiveSyncOptions) {
    const { sync, connect, ...clientOptions } = options;
    this.sync = sync;
    this.log = options.log ?? (() => {});
    const full: LiveClientOptions = {
      ...clientOptions,
      onMessage: (frame) => this.onFrame(frame),
      onStatus: (status) => this.onStatus(status),
    };
    this.client = connect ? connect(full) : new LiveClient(full);
    const observer: LiveObserver = {
      opened: (id, doc) => {
        this.docs.set(id, doc);
        this.join(id);
      },
      released: (id) => {
        this.docs.delete(id);
        this.leave(id);
      },
      localUpdate: (id, update) => {
        if (canEdit(roomRole(this.rooms.get(id)))) this.sendUpdate(id, update);
      },
      derived: (id, derived) => this.sendDerived(id, derived),
    };
    this.unobserve = sync.observeLive(observer);
  }

  /** Connects the socket. */
  start(): void {
    this.client.start();
  }

  /** Stops following the documents and closes the socket. */
  stop(): void {
    this.unobserve();
    this.client.stop();
  }

  /** Follows the device's online state. */
  setOnline(online: boolean): void {
    this.client.setOnline(online);
  }

  /** Reconnects now when waiting. */
  kick(): void {
    this.client.kick();
  }

  /** The connection status. */
  getStatus(): LiveStatus {
    return this.client.getStatus();
  }

  /** The user's role in a joined room, else null. */
  roleOf(id: string): string | null {
    return roomRole(this.rooms.get(id));
  }

  /** The other editors of a document, sorted by key. */
  presenceOf(id: string): Peer[] {
    return [...(this.presence.get(id)?.values() ?? [])].sort((a, b) => a.key.localeCompare(b.key));
  }

  /** Calls the listener when the document's room or presence changed. */
  subscribeDoc(id: string, listener: Listener): () => void {
    return addTo(this.docListeners, id, listener);
  }

  /** Calls the listener when the pages shared with the user changed. */
  onShared(listener: Listener): () => void {
    this.sharedListeners.add(listener);
    return () => this.sharedListeners.delete(listener);
  }

  /** Calls the listener when a discussion of the document changed. */
  onDiscussion(id: string, listener: Listener): () => void {
    return addTo(this.discussionListeners, id, listener);
  }

  /** Calls the listener when the user's notifications changed. */
  onNotifications(listener: Listener): () => void {
    this.notificationListeners.add(listener);
    return () => this.notificationListeners.delete(listener);
  }

  /** Calls the listener with every connection status change. */
  onStatusChange(listener: (status: LiveStatus) => void): () => void {
    this.statusListeners.add(listener);
    return () => this.statusListeners.delete(listener);
  }

  /** Publishes this editor's presence state in a document (null removes it). */
  setLocalAwareness(id: string, clientId: number, state: unknown): void {
    const states = this.localAwareness.get(id) ?? new Map<number, unknown>();
    if (state === null) states.delete(clientId);
    else states.set(clientId, state);
    if (states.size > 0) this.localAwareness.set(id, states);
    else this.localAwareness.delete(id);
    if (isJoined(this.rooms.get(id)))
      this.client.send({ t: "awareness", doc: id, clientId, state });
  }

  private join(id: string): void {
    const doc = this.docs.get(id);
    if (!doc || this.client.getStatus() !== "open" || !needsJoin(this.rooms.get(id))) return;
    this.rooms.set(id, { kind: "joining" });
    this.client.send({ t: "join", doc: id, sv: toBase64(Y.encodeStateVector(doc)) });
  }

  private leave(id: string): void {
    if (!this.rooms.has(id)) return;
    this.rooms.delete(id);
    this.presence.delete(id);
    this.localAwareness.delete(id);
    this.sync.setLiveJoined(id, false);
    this.client.send({ t: "leave", doc: id });
    this.notifyDoc(id);
  }

  private sendUpdate(id: string, update: Uint8Array): void {
    if (update.length > LIVE_UPDATE_MAX_BYTES) this.pushOverHttp(id);
    else this.client.send({ t: "update", doc: id, update: toBase64(update) });
  }

  // Deferred until the change handler has scheduled its own push, whose place this run takes.
  private pushOverHttp(id: string): void {
    queueMicrotask(() => void this.sync.syncDoc(id));
  }

  private sendDerived(id: string, derived: DerivedText): void {
    if (!canEdit(roomRole(this.rooms.get(id)))) return;
    const { plainText, markdown } = derived;
    // Text too long for a frame stays marked for upload and travels with the next HTTP push.
    if (plainText.length + markdown.length > LIVE_UPDATE_MAX_BYTES) return;
    const frameId = ++this.lastDerivedId;
    if (this.client.send({ t: "derived", doc: id, id: frameId, plainText, markdown })) {
      this.derivedSent.set(id, { id: frameId, plainText, markdown });
    }
  }

  private notify(listeners: Iterable<Listener> | undefined): void {
    for (const listener of listeners ?? []) {
      try {
        listener();
      } catch (error) {
        this.log(`presence listener failed: ${String(error)}`);
      }
    }
  }

  private notifyDoc(id: string): void {
    this.notify(this.docListeners.get(id));
  }

  private onStatus(status: LiveStatus): void {
    for (const listener of this.statusListeners) listener(status);
    if (status === "open") {
      for (const id of this.docs.keys()) this.join(id);
      return;
    }
    this.derivedSent.clear();
    const touched = new Set(this.presence.keys());
    for (const [id, room] of this.rooms) {
      const next = nextRoom(room, { type: "disconnect" });
      if (next && next !== room) {
        this.rooms.set(id, next);
        touched.add(id);
      }
      this.sync.setLiveJoined(id, false);
    }
    this.presence.clear();
    for (const id of touched) this.notifyDoc(id);
  }

  private onFrame(frame: LiveFrameIn): void {
    const value = inspect(frame);
    const doc = field(value, "doc");
    const id = typeof doc === "string" ? doc : null;
    switch (frame.t) {
      case "joined":
        if (id) this.onJoined(id, value);
        return;
      case "denied":
        if (!id) return;
        this.rooms.set(id, { kind: "denied", code: String(field(value, "code")) });
        this.presence.delete(id);
        this.sync.setLiveJoined(id, false);
        this.notifyDoc(id);
        return;
      case "role": {
        const role = field(value, "role");
        const room = id ? this.rooms.get(id) : undefined;
        if (!id || typeof role !== "string" || !room) return;
        const next = nextRoom(room, { type: "role", role });
        if (next) this.rooms.set(id, next);
        this.notifyDoc(id);
        return;
      }
      case "update": {
        const update = bytes(field(value, "update"));
        if (id && update) this.sync.applyLive(id, update);
        return;
      }
      case "saved": {
        const sv = bytes(field(value, "sv"));
        const seq = field(value, "seq");
        if (id && sv && typeof seq === "number") void this.sync.markLiveSaved(id, sv, seq);
        return;
      }
      case "derived-saved": {
        const sent = id ? this.derivedSent.get(id) : undefined;
        if (!id || !sent || sent.id !== field(value, "id")) return;
        this.derivedSent.delete(id);
        void this.sync.markLiveDerivedSaved(id, {
          plainText: sent.plainText,
          markdown: sent.markdown,
        });
        return;
      }
      case "awareness":
        if (id) this.onAwareness(id, field(value, "peers"));
        return;
      case "shared":
        this.notify(this.sharedListeners);
        return;
      case "discussion":
        if (id) this.notify(this.discussionListeners.get(id));
        return;
      case "notifications":
        this.notify(this.notificationListeners);
        return;
      case "error": {
        const code = String(field(value, "code"));
        this.log(id ? `live error on ${id}: ${code}` : `live error: ${code}`);
        // The socket refused an update as too large: HTTP gets the same refusal with the server's
        // reason, on which the sync service parks the document.
        if (id && code === TOO_LARGE_CODE) this.pushOverHttp(id);
        return;
      }
    }
  }

  private onJoined(id: string, value: unknown): void {
    const doc = this.docs.get(id);
    if (!this.rooms.has(id) || !doc) {
      this.client.send({ t: "leave", doc: id });
      return;
    }
    const role = field(value, "role");
    const roleText = typeof role === "string" ? role : "view";
    this.rooms.set(id, { kind: "joined", role: roleText });
    const update = bytes(field(value, "update"));
    if (update) this.sync.applyLive(id, update);
    if (canEdit(roleText)) {
      const serverSv = bytes(field(value, "sv"));
      const missing = Y.encodeStateAsUpdate(doc, serverSv ?? undefined);
      if (missing.length > 2) this.sendUpdate(id, missing);
      this.sync.setLiveJoined(id, true);
    }
    for (const [clientId, state] of this.localAwareness.get(id) ?? []) {
      this.client.send({ t: "awareness", doc: id, clientId, state });
    }
    this.notifyDoc(id);
  }

  private onAwareness(id: string, peers: unknown): void {
    if (!isJoined(this.rooms.get(id)) || !Array.isArray(peers)) return;
    const known = this.presence.get(id) ?? new Map<string, Peer>();
    for (const peer of peers as unknown[]) {
      const conn = field(peer, "conn");
      const clientId = field(peer, "clientId");
      if ((typeof conn !== "string" && typeof conn !== "number") || typeof clientId !== "number")
        continue;
      const key = `${conn}:${clientId}`;
      const state = field(peer, "state");
      if (state === null || state === undefined) known.delete(key);
      else {
        known.set(key, {
          key,
          conn: String(conn),
          clientId,
          user: unvalidatedValue(field(peer, "user")),
          state: unvalidatedValue(state),
        });
      }
    }
    if (known.size > 0) this.presence.set(id, known);
    else this.presence.delete(id);
    this.notifyDoc(id);
  }
}
