import { afterAll, beforeAll, expect, it } from "vitest";
import { TestClient, signedInUser } from "./client.js";
import { startTestServer, type TestServer } from "./helpers.js";

let server: TestServer;
beforeAll(async () => {
  server = await startTestServer();
});
afterAll(async () => {
  await server.close();
});

it("lists the pages shared with the signed-in user, and refuses the signed out", async () => {
  const { client } = await signedInUser(server, "desktop");
  const answer = await client.request("GET", "/api/shared");
  expect([answer.status, answer.body]).toEqual([200, { pages: [], sections: [] }]);
  expect(answer.headers.get("cache-control")).toBe("no-store");
  expect((await new TestClient(server).request("GET", "/api/shared")).status).toBe(401);
});
