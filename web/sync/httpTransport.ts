import type { DerivedText } from "./store/docRecord";
import { fromBase64, toBase64 } from "./base64";
import {
  FETCH_BATCH_DOCS,
  parseFetchedBatch,
  type FetchAsk,
  type FetchedBatch,
} from "./fetchedBatch";
import { BINARY_SYNC_TYPE, decodeBinarySync, encodeBinarySync } from "./binarySync";
import { BODY_TIMEOUT_MS, REQUEST_TIMEOUT_MS } from "./deadline";
import {
  apiBinaryRequest,
  apiRequest,
  type ApiRequest,
  type HttpRequestOptions,
} from "./httpRequest";
import { TransportError, isTransportError } from "./transportError";
import { field, inspect, unvalidatedValue, type Unvalidated } from "../platform/values/unvalidated";

/** What a sync run sends: the update the server lacks, the full local state vector and new derived text. */
export interface SyncRequest {
  update: Uint8Array;
  stateVector: Uint8Array;
  derived?: DerivedText | null;
}

/** The server's answer to a sync: what this device lacks, the server's state vector and the document's sequence. */
export interface SyncReply {
  update: Uint8Array;
  stateVector: Uint8Array;
  seq: number;
}

/** One page of the change feed. */
export interface ChangesPage {
  docs: { id: string; seq: number }[];
  cursor: number;
  hasMore: boolean;
}

/** Whose members a members call is about: a page id, or a page or section. */
/** A page id, or a page or section; someone else's section names its owner. */
export type MembersTarget = string | { kind: "page" | "section"; id: string; ownerId?: string };

/** E-mail and push notification switches of the account. */
export interface NotificationSettings {
  emailEnabled: boolean;
  pushEnabled: boolean;
}

const enc = encodeURIComponent;

/** The server keeps no more of each derived text; sending more only makes a sync larger. */
export const DERIVED_TEXT_MAX_CHARS = 2 * 1024 * 1024;
/**
 * The slowest link a sync is given time for, in bytes per millisecond (64 kB/s): a page's first
 * sync can carry tens of megabytes, which must not count as "offline" on a slow connection.
 */
const SLOW_LINK_BYTES_PER_MS = 64;

function clip(text: string): string {
  if (text.length <= DERIVED_TEXT_MAX_CHARS) return text;
  const last = text.charCodeAt(DERIVED_TEXT_MAX_CHARS - 1);
  // Never leave half of a surrogate pair at the end.
  const end =
    last >= 0xd800 && last <= 0xdbff ? DERIVED_TEXT_MAX_CHARS - 1 : DERIVED_TEXT_MAX_CHARS;
  return text.slice(0, end);
}

function clipDerived(derived: DerivedText): DerivedText {
  return { plainText: clip(derived.plainText), markdown: clip(derived.markdown) };
}

function transferMs(bytes: number): number {
  return Math.ceil(bytes / SLOW_LINK_BYTES_PER_MS);
}

function badReply(what: string): TransportError {
  return new TransportError("server", `Bad ${what} reply`);
}

function parseSyncReply(reply: Unvalidated): SyncReply {
  const value = inspect(reply);
  const update = field(value, "update");
  const stateVector = field(value, "stateVector");
  const seq = field(value, "seq");
  if (typeof update !== "string" || typeof stateVector !== "string" || typeof seq !== "number") {
    throw badReply("sync");
  }
  try {
    return { update: fromBase64(update), stateVector: fromBase64(stateVector), seq };
  } catch {
    throw badReply("sync");
  }
}

function parseBinarySyncReply(body: Uint8Array): SyncReply {
  const parts = decodeBinarySync(body);
  const seq = parts?.header.seq;
  if (!parts || typeof seq !== "number") throw badReply("sync");
  return { update: parts.update, stateVector: parts.stateVector, seq };
}

function parseChangesPage(reply: Unvalidated): ChangesPage {
  const value = inspect(reply);
  const docs = field(value, "docs");
  const rawCursor = field(value, "cursor");
  const hasMore = field(value, "hasMore");
  // The cursor is a whole number, sent as a number or as its decimal text.
  const cursor =
    typeof rawCursor === "string" && /^\d{1,15}$/.test(rawCursor) ? Number(rawCursor) : rawCursor;
  if (!Array.isArray(docs) || typeof cursor !== "number" || !Number.isSafeInteger(cursor)) {
    throw badReply("changes");
  }
  const entries = docs.map((doc: unknown) => ({ id: field(doc, "id"), seq: field(doc, "seq") }));
  if (
    !entries.every(
      (e): e is { id: string; seq: number } =>
        typeof e.id === "string" && typeof e.seq === "number",
    )
  ) {
    throw badReply("changes");
  }
  return { docs: entries, cursor, hasMore: hasMore === true };
}

function listField(reply: Unvalidated, name: string): Unvalidated[] {
  const list = field(inspect(reply), name);
  return Array.isArray(list) ? list.map((item: unknown) => unvalidatedValue(item)) : [];
}

function notificationSettings(reply: Unvalidated): NotificationSettings {
  const value = inspect(reply);
  return {
    emailEnabled: field(value, "emailEnabled") !== false,
    pushEnabled: field(value, "pushEnabled") !== false,
  };
}

function membersPath(target: MembersTarget, userId?: string): string {
  const { kind, id, ownerId } = typeof target === "string" ? { kind: "page", id: target } : target;
  const member = userId === undefined ? "" : `/${enc(userId)}`;
  const owner = ownerId ? `?owner=${enc(ownerId)}` : "";
  return `/api/${kind === "section" ? "sections" : "pages"}/${enc(id)}/members${member}${owner}`;
}

/** Client of the server's JSON interface used by the signed-in workspace. */
export class HttpTransport {
  readonly baseUrl: string;
  private readonly options: HttpRequestOptions;
  // Cleared for good when the server turns out to know only the JSON form of sync.
  private binarySync = true;
  // Cleared for good when the server turns out not to know the batched fetch.
  private batchFetch = true;

  constructor(options: HttpRequestOptions) {
    this.options = options;
    this.baseUrl = options.baseUrl;
  }

  private send(path: string, request: ApiRequest): Promise<Unvalidated> {
    return apiRequest(this.options, path, request);
  }

  private async nothing(path: string, request: ApiRequest): Promise<void> {
    await this.send(path, request);
  }

  /**
   * Exchanges a document's missing updates with the server, as raw bytes; in JSON with base64
   * for a server that knows only that form. The deadlines grow with what travels.
   */
  async sync(docId: string, request: SyncRequest): Promise<SyncReply> {
    const path = `/api/sync/${enc(docId)}`;
    const derived = request.derived ? clipDerived(request.derived) : null;
    if (this.binarySync) {
      try {
        return await this.syncBinary(path, request, derived);
      } catch (error) {
        if (!isTransportError(error, "rejected") || error.status !== 415) throw error;
        this.binarySync = false;
      }
    }
    const body: Record<string, unknown> = {
      update: toBase64(request.update),
      stateVector: toBase64(request.stateVector),
    };
    if (derived) body.derived = derived;
    const timeoutMs = this.answerTimeoutMs(String(body.update).length);
    return parseSyncReply(await this.send(path, { method: "POST", body, timeoutMs }));
  }

  private async syncBinary(
    path: string,
    request: SyncRequest,
    derived: DerivedText | null,
  ): Promise<SyncReply> {
    const body = encodeBinarySync({
      header: derived ? { derived } : {},
      stateVector: request.stateVector,
      update: request.update,
    });
    const reply = await apiBinaryRequest(this.options, path, {
      method: "POST",
      contentType: BINARY_SYNC_TYPE,
      body,
      timeoutMs: this.answerTimeoutMs(body.byteLength),
      bodyTimeoutMs: (response) => this.answerBodyTimeoutMs(response),
    });
    return parseBinarySyncReply(reply);
  }

  private answerBodyTimeoutMs(response: Response): number {
    return Math.max(
      this.options.bodyTimeoutMs ?? BODY_TIMEOUT_MS,
      transferMs(Number(response.headers.get("content-length")) || 0),
    );
  }

  private answerTimeoutMs(uploadBytes: number): number {
    return (this.options.timeoutMs ?? REQUEST_TIMEOUT_MS) + transferMs(uploadBytes);
  }

  /**
   * Many documents' states in one request (at most `FETCH_BATCH_DOCS`), each refused as a sync
   * of it would be; null from a server that does not know the batched fetch, whose documents
   * are then synced one by one.
   */
  async fetchMany(asks: readonly FetchAsk[]): Promise<FetchedBatch | null> {
    if (!this.batchFetch) return null;
    const docs = asks
      .slice(0, FETCH_BATCH_DOCS)
      .map(({ id, stateVector }) => ({ id, stateVector: toBase64(stateVector) }));
    let reply;
    try {
      reply = await this.send("/api/sync/batch", {
        method: "POST",
        body: { docs },
        bodyTimeoutMs: (response) => this.answerBodyTimeoutMs(response),
      });
    } catch (error) {
      // An older server has no such route: its single-document route takes "batch" for a bad id.
      if (!isTransportError(error, "rejected") || ![400, 404, 405].includes(error.status ?? 0))
        throw error;
      this.batchFetch = false;
      return null;
    }
    return parseFetchedBatch(reply, asks.slice(0, FETCH_BATCH_DOCS));
  }

  /** Reads one page of the change feed after `cursor`. */
  async changes(cursor: number): Promise<ChangesPage> {
    return parseChangesPage(
      await this.send(`/api/sync/changes?since=${cursor}`, { method: "GET" }),
    );
  }

  /** Deletes a purged document on the server. */
  deleteDoc(id: string): Promise<void> {
    return this.nothing(`/api/pages/${enc(id)}`, { method: "DELETE" });
  }

  /** Pages that link to a page, or "not_found" when the server does not know it. */
  async backlinks(id: string): Promise<Unvalidated[] | "not_found"> {
    try {
      return listField(
        await this.send(`/api/pages/${enc(id)}/backlinks`, { method: "GET" }),
        "backlinks",
      );
    } catch (error) {
      if (error instanceof TransportError && (error.status === 404 || error.status === 400))
        return "not_found";
      throw error;
    }
  }

  /** Full-text search on the server; the caller's signal aborts it. */
  search(q: string, signal?: AbortSignal): Promise<Unvalidated> {
    return this.send(`/api/pages/search?q=${enc(q)}&limit=50`, { method: "GET", signal });
  }

  /** Search by meaning on the server; the caller's signal aborts it. */
  semanticSearch(q: string, signal?: AbortSignal): Promise<Unvalidated> {
    return this.send(`/api/pages/semantic?q=${enc(q)}&limit=20`, { method: "GET", signal });
  }

  /** The embedding model the server indexes with. */
  embeddingModel(): Promise<Unvalidated> {
    return this.send("/api/embeddings/model", { method: "GET" });
  }

  /** One page of the embedding change feed. */
  embeddingChanges(cursor: number | string): Promise<Unvalidated> {
    return this.send(`/api/embeddings/changes?since=${cursor}&limit=100`, { method: "GET" });
  }

  /** Stored versions of a page. */
  listVersions(id: string): Promise<Unvalidated> {
    return this.send(`/api/pages/${enc(id)}/versions`, { method: "GET" });
  }

  /** One stored version of a page. */
  getVersion(id: string, versionId: string): Promise<Unvalidated> {
    return this.send(`/api/pages/${enc(id)}/versions/${enc(versionId)}`, { method: "GET" });
  }

  /** Makes a stored version the page's current content. */
  restoreVersion(id: string, versionId: string): Promise<Unvalidated> {
    return this.send(`/api/pages/${enc(id)}/versions/${enc(versionId)}/restore`, {
      method: "POST",
    });
  }

  /** Title, description and image of an outside link. */
  linkPreview(url: string): Promise<Unvalidated> {
    return this.send(`/api/link-preview?url=${enc(url)}`, { method: "GET" });
  }

  /** Media limits of the server. */
  mediaConfig(): Promise<Unvalidated> {
    return this.send("/api/media/config", { method: "GET" });
  }

  /** Starts a media upload for a page. */
  createMediaUpload(pageId: string, fields: Record<string, unknown>): Promise<Unvalidated> {
    return this.send("/api/media/uploads", { method: "POST", body: { pageId, ...fields } });
  }

  /** Has the server fetch a media file from an outside address; slow sources get a minute. */
  importMediaUrl(body: Record<string, unknown>): Promise<Unvalidated> {
    return this.send("/api/media/import-url", { method: "POST", body, timeoutMs: 60_000 });
  }

  /** Marks a media upload as complete. */
  completeMediaUpload(id: string): Promise<Unvalidated> {
    return this.send(`/api/media/${enc(id)}/complete`, { method: "POST" });
  }

  /** Descriptions of media files by id. */
  async resolveMedia(ids: string[]): Promise<Unvalidated[]> {
    return listField(
      await this.send("/api/media/resolve", { method: "POST", body: { ids } }),
      "media",
    );
  }

  /** A download address of a media file's original. */
  async mediaDownloadUrl(id: string): Promise<Unvalidated> {
    const reply = await this.send(`/api/media/${enc(id)}?format=json&original=1&download=1`, {
      method: "GET",
    });
    return unvalidatedValue(field(inspect(reply), "url"));
  }

  /** The address of a media file; makes no request. */
  mediaUrl(id: string): string {
    return `${this.baseUrl}/api/media/${enc(id)}`;
  }

  /** The read-only link of a page. */
  getShare(id: string): Promise<Unvalidated> {
    return this.send(`/api/pages/${enc(id)}/share`, { method: "GET" });
  }

  /** Creates the read-only link of a page. */
  createShare(id: string): Promise<Unvalidated> {
    return this.send(`/api/pages/${enc(id)}/share`, { method: "POST" });
  }

  /** Changes the settings of a page's link. */
  updateShare(id: string, patch: Record<string, unknown>): Promise<Unvalidated> {
    return this.send(`/api/pages/${enc(id)}/share`, { method: "PATCH", body: patch });
  }

  /** Removes a page's link. */
  revokeShare(id: string): Promise<void> {
    return this.nothing(`/api/pages/${enc(id)}/share`, { method: "DELETE" });
  }

  /** Gives a page's link a new address. */
  resetShare(id: string): Promise<Unvalidated> {
    return this.send(`/api/pages/${enc(id)}/share/reset`, { method: "POST" });
  }

  /** Every link the user made. */
  listShares(): Promise<Unvalidated> {
    return this.send("/api/shares", { method: "GET" });
  }

  /** Pages and sections that others share with the user. */
  listShared(): Promise<Unvalidated> {
    return this.send("/api/shared", { method: "GET" });
  }

  /** The user's handle. */
  getHandle(): Promise<Unvalidated> {
    return this.send("/api/account/handle", { method: "GET" });
  }

  /** Sets the user's handle. */
  setHandle(handle: string): Promise<Unvalidated> {
    return this.send("/api/account/handle", { method: "PUT", body: { handle } });
  }

  /** Members of a page or section. */
  listMembers(target: MembersTarget): Promise<Unvalidated> {
    return this.send(membersPath(target), { method: "GET" });
  }

  /** Invites someone to a page or section. */
  inviteMember(target: MembersTarget, identifier: string, role: string): Promise<Unvalidated> {
    return this.send(membersPath(target), { method: "POST", body: { identifier, role } });
  }

  /** Changes a member's role. */
  updateMember(target: MembersTarget, userId: string, role: string): Promise<Unvalidated> {
    return this.send(membersPath(target, userId), { method: "PATCH", body: { role } });
  }

  /** Removes a member. */
  removeMember(target: MembersTarget, userId: string): Promise<void> {
    return this.nothing(membersPath(target, userId), { method: "DELETE" });
  }

  /** Invitations waiting for the user. */
  listInvites(): Promise<Unvalidated> {
    return this.send("/api/invites", { method: "GET" });
  }

  /** Accepts an invitation. */
  acceptInvite(id: string): Promise<Unvalidated> {
    return this.send(`/api/invites/${enc(id)}/accept`, { method: "POST" });
  }

  /** Declines an invitation. */
  declineInvite(id: string): Promise<void> {
    return this.nothing(`/api/invites/${enc(id)}/decline`, { method: "POST" });
  }

  /** Asks a page's owner for access. */
  requestAccess(pageId: string, role = "edit", message = ""): Promise<Unvalidated> {
    return this.send("/api/shares/request-access", {
      method: "POST",
      body: { pageId, role, message },
    });
  }

  /** Grants an access request. */
  approveAccess(id: string, role: string): Promise<Unvalidated> {
    return this.send(`/api/access-requests/${enc(id)}/approve`, { method: "POST", body: { role } });
  }

  /** Refuses an access request. */
  denyAccess(id: string): Promise<Unvalidated> {
    return this.send(`/api/access-requests/${enc(id)}/deny`, { method: "POST" });
  }

  /** People the user shares with. */
  listPeople(): Promise<Unvalidated> {
    return this.send("/api/people", { method: "GET" });
  }

  /** Forgets a person. */
  removePerson(id: string): Promise<void> {
    return this.nothing(`/api/people/${enc(id)}`, { method: "DELETE" });
  }

  /** Reports a person or content. */
  report(body: Record<string, unknown>): Promise<Unvalidated> {
    return this.send("/api/reports", { method: "POST", body });
  }

  /** People the user blocked. */
  listBlocks(): Promise<Unvalidated> {
    return this.send("/api/blocks", { method: "GET" });
  }

  /** Blocks a person. */
  blockUser(userId: string): Promise<Unvalidated> {
    return this.send("/api/blocks", { method: "POST", body: { userId } });
  }

  /** Unblocks a person. */
  unblockUser(userId: string): Promise<void> {
    return this.nothing(`/api/blocks/${enc(userId)}`, { method: "DELETE" });
  }

  /** Finds people by name, handle or e-mail; the caller's signal aborts it. */
  lookupUser(q: string, signal?: AbortSignal): Promise<Unvalidated> {
    return this.send(`/api/users/lookup?q=${enc(q)}`, { method: "GET", signal });
  }

  /** Threads and suggestions of a page. */
  getDiscussion(pageId: string): Promise<Unvalidated> {
    return this.send(`/api/pages/${enc(pageId)}/discussion`, { method: "GET" });
  }

  /** Starts a comment thread on a page. */
  createThread(pageId: string, body: Record<string, unknown>): Promise<Unvalidated> {
    return this.send(`/api/pages/${enc(pageId)}/threads`, { method: "POST", body });
  }

  /** Answers in a thread. */
  reply(threadId: string, text: string): Promise<Unvalidated> {
    return this.send(`/api/threads/${enc(threadId)}/comments`, {
      method: "POST",
      body: { body: text },
    });
  }

  /** Resolves or reopens a thread. */
  setResolved(threadId: string, resolved: boolean): Promise<Unvalidated> {
    return this.send(`/api/threads/${enc(threadId)}`, { method: "PATCH", body: { resolved } });
  }

  /** Deletes a thread. */
  deleteThread(threadId: string): Promise<void> {
    return this.nothing(`/api/threads/${enc(threadId)}`, { method: "DELETE" });
  }

  /** Changes a comment's text. */
  editComment(commentId: string, text: string): Promise<Unvalidated> {
    return this.send(`/api/comments/${enc(commentId)}`, { method: "PATCH", body: { body: text } });
  }

  /** Deletes a comment. */
  deleteComment(commentId: string): Promise<void> {
    return this.nothing(`/api/comments/${enc(commentId)}`, { method: "DELETE" });
  }

  /** Suggests a change to a page. */
  createSuggestion(pageId: string, body: Record<string, unknown>): Promise<Unvalidated> {
    return this.send(`/api/pages/${enc(pageId)}/suggestions`, { method: "POST", body });
  }

  /** Accepts or declines a suggestion. */
  decideSuggestion(id: string, status: string): Promise<Unvalidated> {
    return this.send(`/api/suggestions/${enc(id)}`, { method: "PATCH", body: { status } });
  }

  /** Changes a suggestion. */
  updateSuggestion(id: string, patch: Record<string, unknown>): Promise<Unvalidated> {
    return this.send(`/api/suggestions/${enc(id)}`, { method: "PATCH", body: patch });
  }

  /** Answers a suggestion. */
  replySuggestion(id: string, text: string): Promise<Unvalidated> {
    return this.send(`/api/suggestions/${enc(id)}/comments`, {
      method: "POST",
      body: { body: text },
    });
  }

  /** Deletes a suggestion. */
  deleteSuggestion(id: string): Promise<void> {
    return this.nothing(`/api/suggestions/${enc(id)}`, { method: "DELETE" });
  }

  /** Tells mentioned people about a page. */
  notifyMentions(pageId: string, userIds: string[]): Promise<Unvalidated> {
    return this.send(`/api/pages/${enc(pageId)}/mentions`, { method: "POST", body: { userIds } });
  }

  /** The newest notifications, reminders included. */
  listNotifications(): Promise<Unvalidated> {
    return this.send("/api/notifications?limit=50&include=reminder", { method: "GET" });
  }

  /** Marks notifications as read. */
  markNotificationsRead(ids: string[]): Promise<Unvalidated> {
    return this.send("/api/notifications/read?include=reminder", { method: "POST", body: { ids } });
  }

  /** Marks every notification as read. */
  markAllNotificationsRead(): Promise<Unvalidated> {
    return this.send("/api/notifications/read-all", { method: "POST" });
  }

  /** Reminders due soon. */
  upcomingReminders(): Promise<Unvalidated> {
    return this.send("/api/reminders/upcoming?limit=50", { method: "GET" });
  }

  /** Moves a reminder later. */
  snoozeReminder(body: Record<string, unknown>): Promise<Unvalidated> {
    return this.send("/api/reminders/snooze", { method: "POST", body });
  }

  /** Claims a reminder so only one device shows it. */
  claimReminder(body: Record<string, unknown>): Promise<Unvalidated> {
    return this.send("/api/reminders/claim", { method: "POST", body });
  }

  /** The account's notification switches; a missing switch counts as on. */
  async getNotificationSettings(): Promise<NotificationSettings> {
    return notificationSettings(await this.send("/api/account/notifications", { method: "GET" }));
  }

  /** Changes the account's notification switches. */
  async setNotificationSettings(
    patch: Partial<NotificationSettings>,
  ): Promise<NotificationSettings> {
    return notificationSettings(
      await this.send("/api/account/notifications", { method: "PUT", body: patch }),
    );
  }

  /** Registers a device's push token. */
  registerPushToken(token: string, platform: string): Promise<void> {
    return this.nothing("/api/push/tokens", { method: "POST", body: { token, platform } });
  }

  /** Forgets a device's push token. */
  unregisterPushToken(token: string): Promise<void> {
    return this.nothing("/api/push/tokens", { method: "DELETE", body: { token } });
  }
}
