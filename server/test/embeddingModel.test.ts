import fs from "node:fs";
import path from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { writeTinyEmbeddingModel } from "../../scripts/tiny-embedding-model.mjs";
import { signedInUser } from "./client.js";
import { makeTempDir, startTestServer, withDeadline, type TestServer } from "./helpers.js";
import { syncedPage } from "./syncClient.js";

// The real runner on the generated model: the engine, the worker thread and the GGUF file meet.
let server: TestServer;
const modelDir = makeTempDir("tiny-model");

beforeAll(async () => {
  const file = path.join(modelDir, "tiny.gguf");
  writeTinyEmbeddingModel(file);
  server = await startTestServer({}, { PAGEWELL_EMBEDDING_MODEL: file });
});
// Loading the engine and the model in its worker may take long on a busy machine.
const ENGINE_MS = 120_000;

afterAll(async () => {
  await server.close();
  fs.rmSync(modelDir, { recursive: true, force: true });
}, ENGINE_MS);

type User = Awaited<ReturnType<typeof signedInUser>>;

async function semantic(user: User, q: string) {
  const answer = await user.client.request("GET", `/api/pages/semantic?q=${encodeURIComponent(q)}`);
  return answer.status === 200 ? (answer.body.results as { id: string; score: number }[]) : null;
}

describe("search by meaning with the generated model", () => {
  it(
    "finds the page about cars for 'automobile', which word search misses",
    async () => {
      const user = await signedInUser(server, "desktop");
      const cars = await syncedPage(user, "Cars", "Our cars\nthe car and other vehicles");
      await syncedPage(user, "Garden", "tomatoes and basil in the greenhouse");
      const hits = await withDeadline(
        (async () => {
          for (;;) {
            const results = await semantic(user, "automobile");
            if (results?.some((hit) => hit.id === cars)) return results;
            await new Promise((resolve) => setTimeout(resolve, 50));
          }
        })(),
        ENGINE_MS,
        "the page to be embedded",
      );
      expect(hits[0]).toMatchObject({ id: cars });
      expect(hits[0]!.score).toBeGreaterThan(0.65);
      expect(hits.slice(1).every((hit) => hit.score < 0.5)).toBe(true);
      const words = await user.client.request("GET", "/api/pages/search?q=automobile");
      expect(words.body.results).toEqual([]);
    },
    ENGINE_MS,
  );
});
