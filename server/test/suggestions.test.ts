import crypto from "node:crypto";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { SUGGESTION_WRITES_PER_MINUTE } from "../src/discussions/suggestionRoutes.js";
import { grantAccess } from "../src/sync/changeFeed.js";
import type { DocId } from "../src/sync/docIds.js";
import type { Role } from "../src/sync/roles.js";
import { signedInUser, type TestClient } from "./client.js";
import { startTestServer, type TestServer } from "./helpers.js";
import { SyncedDoc } from "./syncClient.js";

type Person = Awaited<ReturnType<typeof signedInUser>>;
type Who = Role | "author" | "stranger";

// The write limit counts per minute; each page below starts a minute later on this clock.
let clock = Date.now();
let server: TestServer;
const people = {} as Record<Who, Person>;

beforeAll(async () => {
  server = await startTestServer({}, {}, undefined, undefined, () => new Date(clock));
  for (const who of ["owner", "edit", "comment", "view", "author", "stranger"] as Who[])
    people[who] = await signedInUser(server, "browser", `The ${who}`);
});
afterAll(async () => {
  await server.close();
});

const anchor = { start: { type: null, tname: "root", item: null, assoc: 0 }, end: { assoc: -1 } };
const draft = { kind: "replace", anchor, quote: "shared", text: "common" };

/** A page with one person of each role and an open suggestion by a commenter ("author"). */
async function sharedPage() {
  clock += 61_000;
  const id = crypto.randomUUID();
  const page = new SyncedDoc(people.owner.client, id);
  page.type(0, "shared text");
  expect((await page.sync()).status).toBe(200);
  for (const role of ["edit", "comment", "view"] as const)
    grantAccess(server.db, id as DocId, people[role].userId, role, clock);
  grantAccess(server.db, id as DocId, people.author.userId, "comment", clock);
  const made = await people.author.client.request("POST", `/api/pages/${id}/suggestions`, draft);
  expect(made.status).toBe(201);
  return { id, suggestionId: made.body.suggestion.id as string };
}

type Setup = Awaited<ReturnType<typeof sharedPage>>;
type Operation = [string, (c: TestClient, s: Setup) => Promise<{ status: number }>];

const operations: Operation[] = [
  ["suggest", (c, s) => c.request("POST", `/api/pages/${s.id}/suggestions`, draft)],
  [
    "change the draft",
    (c, s) => c.request("PATCH", `/api/suggestions/${s.suggestionId}`, { ...draft, text: "x" }),
  ],
  [
    "accept",
    (c, s) => c.request("PATCH", `/api/suggestions/${s.suggestionId}`, { status: "accepted" }),
  ],
  [
    "reject",
    (c, s) => c.request("PATCH", `/api/suggestions/${s.suggestionId}`, { status: "rejected" }),
  ],
  [
    "reply",
    (c, s) => c.request("POST", `/api/suggestions/${s.suggestionId}/comments`, { body: "why?" }),
  ],
  ["withdraw", (c, s) => c.request("DELETE", `/api/suggestions/${s.suggestionId}`)],
];

// Expected status of each operation above, per person.
const expected: Record<Who, number[]> = {
  owner: [201, 403, 200, 200, 201, 403],
  edit: [201, 403, 200, 200, 201, 403],
  comment: [201, 403, 403, 403, 201, 403],
  view: [403, 403, 403, 403, 403, 403],
  author: [201, 200, 403, 403, 201, 204],
  stranger: [404, 404, 404, 404, 404, 404],
};

describe("suggestion rights", () => {
  it.each(Object.keys(expected) as Who[])("are enforced for the %s", async (who) => {
    const statuses: number[] = [];
    for (const [, run] of operations)
      statuses.push((await run(people[who].client, await sharedPage())).status);
    expect(Object.fromEntries(operations.map(([name], i) => [name, statuses[i]]))).toEqual(
      Object.fromEntries(operations.map(([name], i) => [name, expected[who][i]])),
    );
  });

  it("decides a suggestion once, lists it with its thread, and freezes it for its author", async () => {
    const s = await sharedPage();
    const owner = people.owner.client;
    const author = people.author.client;
    const path = `/api/suggestions/${s.suggestionId}`;
    const reply = await author.request("POST", `${path}/comments`, { body: "see source" });
    expect(reply.status).toBe(201);
    expect((await owner.request("PATCH", path, { status: "accepted" })).status).toBe(200);
    expect((await people.edit.client.request("PATCH", path, { status: "rejected" })).status).toBe(
      409,
    );
    expect((await author.request("PATCH", path, { ...draft, text: "late" })).status).toBe(409);
    expect((await author.request("DELETE", path)).status).toBe(409);

    const listed = (await people.view.client.request("GET", `/api/pages/${s.id}/discussion`)).body;
    expect(listed.suggestions).toEqual([
      expect.objectContaining({
        id: s.suggestionId,
        kind: "replace",
        anchor,
        quote: "shared",
        text: "common",
        status: "accepted",
        decidedBy: people.owner.userId,
        authorId: people.author.userId,
      }),
    ]);
    const thread = listed.threads.find((t: { id: string }) => t.id === reply.body.threadId);
    expect(thread).toMatchObject({
      suggestionId: s.suggestionId,
      comments: [{ body: "see source" }],
    });
    expect(listed.users[people.owner.userId].name).toBe("The owner");
  });

  it(`refuses a person's writes past ${SUGGESTION_WRITES_PER_MINUTE} a minute with 429`, async () => {
    const s = await sharedPage();
    const author = people.author.client;
    // The page's own suggestion was the first write of this minute.
    for (let n = 1; n < SUGGESTION_WRITES_PER_MINUTE; n++)
      expect(
        (
          await author.request("PATCH", `/api/suggestions/${s.suggestionId}`, {
            ...draft,
            text: `t${n}`,
          })
        ).status,
      ).toBe(200);
    expect((await author.request("POST", `/api/pages/${s.id}/suggestions`, draft)).status).toBe(
      429,
    );
    // Others are not held back by it, and the limit lifts after a minute.
    expect(
      (await people.comment.client.request("POST", `/api/pages/${s.id}/suggestions`, draft)).status,
    ).toBe(201);
    clock += 61_000;
    expect((await author.request("POST", `/api/pages/${s.id}/suggestions`, draft)).status).toBe(
      201,
    );
  });
});

describe("bad suggestions", () => {
  it.each<[string, unknown]>([
    ["an unknown kind", { ...draft, kind: "move" }],
    ["an insert without text", { kind: "insert", anchor, text: "" }],
    ["a delete without a quote", { kind: "delete", anchor, quote: "" }],
    ["a replace without its text", { kind: "replace", anchor, quote: "a" }],
    ["a quote over 5,000 characters", { ...draft, quote: "q".repeat(5001) }],
    ["a text over 5,000 characters", { ...draft, text: "t".repeat(5001) }],
    ["a malformed anchor", { ...draft, anchor: { start: 1, end: 2 } }],
    ["no anchor", { ...draft, anchor: null }],
  ])("refuses %s with 400 and stores nothing", async (_name, body) => {
    const s = await sharedPage();
    const author = people.author.client;
    expect((await author.request("POST", `/api/pages/${s.id}/suggestions`, body)).status).toBe(400);
    expect((await author.request("PATCH", `/api/suggestions/${s.suggestionId}`, body)).status).toBe(
      400,
    );
    const listed = (await author.request("GET", `/api/pages/${s.id}/discussion`)).body;
    expect(listed.suggestions).toHaveLength(1);
    expect(listed.suggestions[0].text).toBe("common");
  });

  it("refuses a status other than accepted or rejected, and answers unknown ids with 404", async () => {
    const s = await sharedPage();
    const owner = people.owner.client;
    const path = `/api/suggestions/${s.suggestionId}`;
    expect((await owner.request("PATCH", path, { status: "open" })).status).toBe(400);
    expect(
      (
        await owner.request("PATCH", `/api/suggestions/${crypto.randomUUID()}`, {
          status: "accepted",
        })
      ).status,
    ).toBe(404);
    expect(
      (await owner.request("POST", `/api/pages/${crypto.randomUUID()}/suggestions`, draft)).status,
    ).toBe(404);
    const listed = (await owner.request("GET", `/api/pages/${s.id}/discussion`)).body;
    expect(listed.suggestions[0].status).toBe("open");
  });
});
