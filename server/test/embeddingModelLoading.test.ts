import Fastify from "fastify";
import { expect, it } from "vitest";
import type { Db } from "../src/db/database.js";
import type { EmbeddingModel, EmbeddingService } from "../src/embeddings/embeddingService.js";
import { registerEmbeddingRoutes } from "../src/http/embeddingRoutes.js";

const MODEL: EmbeddingModel = {
  id: "tiny.gguf@0123456789abcdef/32",
  repo: "local",
  file: "tiny.gguf",
  revision: "0123456789abcdef",
  sha256: "0123456789abcdef".repeat(4),
  size: 1024,
  dims: 32,
  queryPrompt: "",
  path: "/models/tiny.gguf",
};

/** A service whose model is still loading until `finishLoad`, and that says when it is waited on. */
function loadingService() {
  let model: EmbeddingModel | null = null;
  let finishLoad = () => {};
  let waitedOn = () => {};
  const waited = new Promise<"waited on">((resolve) => (waitedOn = () => resolve("waited on")));
  const load = new Promise<void>((resolve) => {
    finishLoad = () => {
      model = MODEL;
      resolve();
    };
  });
  const service: EmbeddingService = {
    model: () => model,
    usable: () => model !== null,
    loaded: () => {
      waitedOn();
      return load;
    },
    embedQuery: () => Promise.reject(new Error("not used here")),
    close: async () => {},
  };
  return { service, waited, finishLoad };
}

it("gives the model record once the model has loaded, never 'none' while it loads", async () => {
  const { service, waited, finishLoad } = loadingService();
  const app = Fastify();
  registerEmbeddingRoutes(app, {
    readSession: () => null,
    db: {} as Db,
    service,
    publicUrl: "http://pagewell.test",
  });
  const answer = app.inject({ method: "GET", url: "/api/embeddings/model" });
  const first = await Promise.race([answer.then(() => "answered" as const), waited]);
  expect(first).toBe("waited on");
  finishLoad();
  const record = await answer;
  expect(record.statusCode).toBe(200);
  expect(record.json()).toMatchObject({ enabled: true, id: MODEL.id, dims: 32 });
  await app.close();
});
