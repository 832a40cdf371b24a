import type { PushOutcome } from "../sync/syncService";
import { isTransportError } from "../sync/transportError";
import { realTimers, type Timers } from "../sync/timers";

/** A reminder the server has still to learn about, kept on the device until it answers. */
export interface Claim {
  userId: string;
  pageId: string;
  reminderId: string;
  at: string;
  text: string;
  ifAbsent?: boolean;
}

/** What is sent for one claim. */
export type ClaimBody = Omit<Claim, "userId">;

/** Sends one claim to the server. */
export type ClaimSender = (body: ClaimBody) => Promise<unknown>;

/** A claim held back because its page has not reached the server yet; it is sent again later. */
export class ClaimNotReadyError extends Error {
  override readonly name = "ClaimNotReadyError";
  constructor(pageId: string) {
    super(`Page ${pageId} is not on the server yet`);
  }
}

/**
 * A sender that first pushes the claim's page. The server checks a claim against the chip in its
 * copy of the page, and without it can only refuse the claim for now; a chip just typed is often
 * still on its way there. A page the server refuses is claimed all the same, so that its answer
 * (the page is gone, say) ends the claim.
 */
export function sendOncePageIsOnServer(
  pushPage: (pageId: string) => Promise<PushOutcome>,
  send: ClaimSender,
): ClaimSender {
  return async (body) => {
    if ((await pushPage(body.pageId)) === "waiting") throw new ClaimNotReadyError(body.pageId);
    return send(body);
  };
}

/** The device storage key of the claim queue. */
export const CLAIMS_KEY = "pgw:reminder-claims";
/** How many claims the device keeps (the newest). */
export const CLAIM_MEMORY = 200;
/** How often unanswered claims are sent again. */
export const CLAIM_RETRY_MS = 60_000;

const sameReminder = (a: Claim, b: Claim) =>
  a.userId === b.userId && a.pageId === b.pageId && a.reminderId === b.reminderId;

const sameClaim = (a: Claim, b: Claim) =>
  sameReminder(a, b) && a.at === b.at && a.text === b.text && !!a.ifAbsent === !!b.ifAbsent;

/** The queue with a claim added: an `ifAbsent` claim never replaces one for the same reminder. */
export function addClaim(list: readonly Claim[], claim: Claim): Claim[] {
  if (claim.ifAbsent && list.some((other) => sameReminder(other, claim))) return [...list];
  const rest = list.filter((other) => !sameReminder(other, claim));
  return [...rest, claim].slice(-CLAIM_MEMORY);
}

function isClaim(value: unknown): value is Claim {
  if (typeof value !== "object" || value === null) return false;
  const c = value as Record<string, unknown>;
  const strings = ["userId", "pageId", "reminderId", "at", "text"].every(
    (key) => typeof c[key] === "string",
  );
  return strings && (c.ifAbsent === undefined || typeof c.ifAbsent === "boolean");
}

/** The readable claims of stored text; anything unreadable gives none. */
export function parseClaims(text: string | null): Claim[] {
  if (!text) return [];
  try {
    const value: unknown = JSON.parse(text);
    return Array.isArray(value) ? value.filter(isClaim) : [];
  } catch {
    return [];
  }
}

/**
 * Whether the server refused a claim for good. An expired sign-in is not final: the claim
 * waits for the next sign-in rather than being lost.
 */
export function claimIsFinal(error: unknown): boolean {
  if (!isTransportError(error) || error.status === undefined) return false;
  const status = error.status;
  if (status < 400 || status > 499) return false;
  return ![401, 408, 409, 429].includes(status);
}

/** Where the queue is kept. */
export interface ClaimStorage {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
  removeItem(key: string): void;
}

/** The device's claim queue: one flush at a time, retried until each claim is answered. */
export class ClaimQueue {
  private sender: ClaimSender | null = null;
  private userId: string | null = null;
  private running: Promise<void> | null = null;
  private again = false;
  private retry: unknown = null;

  constructor(
    private readonly storage: ClaimStorage,
    private readonly timers: Timers = realTimers,
  ) {}

  /** The stored claims. */
  read(): Claim[] {
    try {
      return parseClaims(this.storage.getItem(CLAIMS_KEY));
    } catch {
      return [];
    }
  }

  private write(list: Claim[]): void {
    try {
      if (list.length === 0) this.storage.removeItem(CLAIMS_KEY);
      else this.storage.setItem(CLAIMS_KEY, JSON.stringify(list));
    } catch {
      // Storage full or blocked: the claim stays in the document and is claimed again on its next edit.
    }
  }

  /** Stores a claim and sends what is waiting. */
  claim(claim: Claim): Promise<void> {
    this.write(addClaim(this.read(), claim));
    return this.flush();
  }

  /** Sets who sends claims and for whom; without both, sending stops. */
  setSender(sender: ClaimSender | null, userId: string | null): void {
    if (sender && userId) {
      this.sender = sender;
      this.userId = userId;
      void this.flush();
      return;
    }
    this.sender = null;
    this.userId = null;
    this.stopRetry();
  }

  /** Forgets every stored claim (at sign-out). */
  clear(): void {
    this.stopRetry();
    this.write([]);
  }

  /** Sends the current user's claims; calls during a run make one more run after it. */
  flush(): Promise<void> {
    if (this.running) {
      this.again = true;
      return this.running;
    }
    this.running = (async () => {
      do {
        this.again = false;
        await this.sendAll();
      } while (this.again);
    })().finally(() => {
      this.running = null;
      this.scheduleRetry();
    });
    return this.running;
  }

  private async sendAll(): Promise<void> {
    const sender = this.sender;
    const userId = this.userId;
    if (!sender || !userId) return;
    for (const claim of this.read().filter((c) => c.userId === userId)) {
      if (this.sender !== sender) return;
      const { userId: _owner, ...body } = claim;
      let done: boolean;
      try {
        await sender(body);
        done = true;
      } catch (error) {
        done = claimIsFinal(error);
      }
      if (done) this.write(this.read().filter((other) => !sameClaim(other, claim)));
    }
  }

  private scheduleRetry(): void {
    this.stopRetry();
    const userId = this.userId;
    if (!this.sender || !userId) return;
    if (!this.read().some((claim) => claim.userId === userId)) return;
    this.retry = this.timers.setTimeout(() => {
      this.retry = null;
      void this.flush();
    }, CLAIM_RETRY_MS);
  }

  private stopRetry(): void {
    if (this.retry !== null) this.timers.clearTimeout(this.retry);
    this.retry = null;
  }
}

const memoryStorage = (): ClaimStorage => {
  const map = new Map<string, string>();
  return {
    getItem: (key) => map.get(key) ?? null,
    setItem: (key, value) => void map.set(key, value),
    removeItem: (key) => void map.delete(key),
  };
};

/** The window's one claim queue, shared by all its editors. */
export const claimQueue = new ClaimQueue(
  typeof localStorage === "undefined" ? memoryStorage() : localStorage,
);

/** Stores a claim and sends what is waiting. */
export const claimReminder = (claim: Claim) => claimQueue.claim(claim);
/** Sends the waiting claims of the current user. */
export const flushClaims = () => claimQueue.flush();
/** Sets the sender and signed-in user of the claim queue. */
export const setClaimSender = (sender: ClaimSender | null, userId: string | null) =>
  claimQueue.setSender(sender, userId);
