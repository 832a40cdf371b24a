// @vitest-environment node
import { describe, expect, it } from "vitest";
import { TransportError } from "../sync/transportError";
import type { PushOutcome } from "../sync/syncService";
import type { Timers } from "../sync/timers";
import {
  addClaim,
  CLAIMS_KEY,
  ClaimQueue,
  parseClaims,
  sendOncePageIsOnServer,
  type Claim,
  type ClaimStorage,
} from "./claimQueue";

const claim = (reminderId: string, extra: Partial<Claim> = {}): Claim => ({
  userId: "u1",
  pageId: "p1",
  reminderId,
  at: "2026-01-05T09:00:00.000Z",
  text: "Call the bank",
  ...extra,
});

function memory(): ClaimStorage & { map: Map<string, string> } {
  const map = new Map<string, string>();
  return {
    map,
    getItem: (key) => map.get(key) ?? null,
    setItem: (key, value) => void map.set(key, value),
    removeItem: (key) => void map.delete(key),
  };
}

function manualTimers(): Timers & { pending: Array<() => void> } {
  const pending: Array<() => void> = [];
  return {
    pending,
    setTimeout: (fn) => pending.push(fn),
    clearTimeout: () => pending.splice(0),
    setInterval: () => 0,
    clearInterval: () => {},
  };
}

const failure = (status: number) =>
  new TransportError(status === 401 ? "auth" : status >= 500 ? "server" : "rejected", "x", status);

describe("addClaim", () => {
  it.each([
    ["a later claim replaces the same reminder's", [claim("r1")], claim("r1", { at: "X" }), ["X"]],
    [
      "ifAbsent keeps an existing claim",
      [claim("r1")],
      claim("r1", { at: "X", ifAbsent: true }),
      [claim("r1").at],
    ],
    ["ifAbsent is added when none exists", [], claim("r1", { at: "X", ifAbsent: true }), ["X"]],
    [
      "another user's claim is apart",
      [claim("r1", { userId: "u2" })],
      claim("r1", { at: "X" }),
      [claim("r1").at, "X"],
    ],
  ])("%s", (_name, list, added, ats) => {
    expect(addClaim(list, added).map((c) => c.at)).toEqual(ats);
  });

  it("keeps the newest 200", () => {
    let list: Claim[] = [];
    for (let i = 0; i < 201; i++) list = addClaim(list, claim(`r${i}`));
    expect(list).toHaveLength(200);
    expect(list[0]?.reminderId).toBe("r1");
    expect(list[199]?.reminderId).toBe("r200");
  });
});

describe("parseClaims", () => {
  it.each([
    ["not json", "{", 0],
    ["not an array", '{"a":1}', 0],
    ["null", null, 0],
    [
      "drops entries missing fields or with a bad ifAbsent",
      JSON.stringify([
        claim("a"),
        { userId: "u" },
        claim("b", { ifAbsent: "yes" as unknown as boolean }),
        claim("c", { ifAbsent: true }),
      ]),
      2,
    ],
  ])("%s", (_name, text, count) => {
    expect(parseClaims(text)).toHaveLength(count);
  });
});

describe("ClaimQueue", () => {
  it("drops refused claims, keeps failed and signed-out ones, and retries them", async () => {
    const storage = memory();
    const timers = manualTimers();
    const queue = new ClaimQueue(storage, timers);
    const answers: Record<string, number | "ok"> = { a: 404, b: 503, c: 401, d: "ok", e: 409 };
    const sent: string[] = [];
    queue.setSender(async (body) => {
      sent.push(body.reminderId);
      expect(body).not.toHaveProperty("userId");
      const answer = answers[body.reminderId];
      if (answer !== "ok") throw failure(answer as number);
    }, "u1");
    for (const id of ["a", "b", "c", "d", "e"]) await queue.claim(claim(id));
    await queue.flush();
    expect(queue.read().map((c) => c.reminderId)).toEqual(["b", "c", "e"]);
    expect(timers.pending).toHaveLength(1);

    answers.b = answers.c = answers.e = "ok";
    sent.length = 0;
    timers.pending.shift()?.();
    await queue.flush();
    expect(new Set(sent)).toEqual(new Set(["b", "c", "e"]));
    expect(storage.map.has(CLAIMS_KEY)).toBe(false);
    expect(timers.pending).toHaveLength(0);
  });

  it("sends only the signed-in user's claims and nothing without a sender", async () => {
    const queue = new ClaimQueue(memory(), manualTimers());
    await queue.claim(claim("mine"));
    await queue.claim(claim("theirs", { userId: "u2" }));
    const sent: string[] = [];
    queue.setSender(async (body) => void sent.push(body.reminderId), "u1");
    await queue.flush();
    expect(sent).toEqual(["mine"]);
    expect(queue.read().map((c) => c.reminderId)).toEqual(["theirs"]);
  });

  it("keeps a claim changed while it was being sent", async () => {
    const queue = new ClaimQueue(memory(), manualTimers());
    let release = () => {};
    queue.setSender(
      (body) => (body.at === "first" ? new Promise<void>((r) => (release = r)) : Promise.resolve()),
      "u1",
    );
    const first = queue.claim(claim("r", { at: "first" }));
    await Promise.resolve();
    const second = queue.claim(claim("r", { at: "second" }));
    release();
    await Promise.all([first, second]);
    expect(queue.read()).toEqual([]);
  });

  it("asks the server only once the page holding the chip is there, once for a new chip", async () => {
    const timers = manualTimers();
    const queue = new ClaimQueue(memory(), timers);
    let outcome: PushOutcome = "waiting";
    const pushes: string[] = [];
    const sent: string[] = [];
    queue.setSender(
      sendOncePageIsOnServer(
        async (pageId) => {
          pushes.push(pageId);
          return outcome;
        },
        async (body) => {
          sent.push(body.reminderId);
          // The server's answer for a page it does not have: the claim ends.
          if (outcome === "refused") throw failure(404);
        },
      ),
      "u1",
    );
    // A new chip is claimed as it is set, and again by the editor's watch for new chips.
    const set = queue.claim(claim("r1"));
    const watched = queue.claim(claim("r1", { ifAbsent: true }));
    await Promise.all([set, watched]);
    expect(pushes.length).toBeGreaterThan(0);
    expect(sent).toEqual([]);
    expect(queue.read().map((c) => c.reminderId)).toEqual(["r1"]);
    expect(timers.pending).toHaveLength(1);

    outcome = "pushed";
    timers.pending.shift()?.();
    await queue.flush();
    expect(sent).toEqual(["r1"]);
    expect(queue.read()).toEqual([]);

    // A page the server refuses (deleted for good, say) is claimed anyway, and its answer ends it.
    outcome = "refused";
    await queue.claim(claim("r2", { pageId: "gone" }));
    expect(sent).toEqual(["r1", "r2"]);
    expect(queue.read()).toEqual([]);
  });
});
