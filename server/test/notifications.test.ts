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

const PATH = "/api/account/notifications";

it("keeps each user's notification choices, both on until changed", async () => {
  const { client: ada } = await signedInUser(server, "desktop");
  const { client: bob } = await signedInUser(server, "desktop");
  expect((await ada.request("GET", PATH)).body).toEqual({ emailEnabled: true, pushEnabled: true });
  const put = await ada.request("PUT", PATH, { emailEnabled: false });
  expect([put.status, put.body]).toEqual([200, { emailEnabled: false, pushEnabled: true }]);
  await ada.request("PUT", PATH, { pushEnabled: false });
  expect((await ada.request("GET", PATH)).body).toEqual({
    emailEnabled: false,
    pushEnabled: false,
  });
  expect((await bob.request("GET", PATH)).body).toEqual({ emailEnabled: true, pushEnabled: true });
});

it.each([[{ emailEnabled: "yes" }], [{ pushEnabled: 1 }], [{ other: true }], [[true]], ["true"]])(
  "refuses %j and changes nothing",
  async (body) => {
    const { client } = await signedInUser(server, "desktop");
    expect((await client.request("PUT", PATH, body)).status).toBe(400);
    expect((await client.request("GET", PATH)).body).toEqual({
      emailEnabled: true,
      pushEnabled: true,
    });
  },
);

it("answers only signed-in users", async () => {
  const stranger = new TestClient(server, "desktop");
  expect((await stranger.request("GET", PATH)).status).toBe(401);
  expect((await stranger.request("PUT", PATH, { emailEnabled: false })).status).toBe(401);
});
