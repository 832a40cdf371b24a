import http from "node:http";
import { afterAll, beforeAll, bench, describe } from "vitest";
import { signedInUser, type TestClient } from "../test/client.js";
import { startTestServer, type TestServer } from "../test/helpers.js";

// Target: a 200 MB video PUT to its signed address on loopback runs faster than 200 MB/s, and
// the server's memory stays flat, since the body streams to a part file. The body is sent in
// 1 MiB chunks from two reused buffers, so the sender adds nothing to the figure either.
const MB = 1024 * 1024;
const SIZE = 200 * MB;
let server: TestServer;
let client: TestClient;
const rates: number[] = [];
const rssGrowth: number[] = [];

// An MP4 file starts with its "ftyp" box, which the server checks the bytes against.
const FIRST = Buffer.alloc(MB, 7);
FIRST.write("\0\0\0\x18ftypisom", 0, "latin1");
const REST = Buffer.alloc(MB, 7);

function putStreamed(url: string): Promise<number> {
  return new Promise((resolve, reject) => {
    const request = http.request(url, {
      method: "PUT",
      headers: { "content-type": "video/mp4", "content-length": String(SIZE) },
    });
    request.on("response", (response) => {
      response.resume();
      response.on("end", () => resolve(response.statusCode ?? 0));
    });
    request.on("error", reject);
    let sent = 0;
    const more = (): void => {
      while (sent < SIZE) {
        sent += MB;
        if (!request.write(sent === MB ? FIRST : REST)) {
          request.once("drain", more);
          return;
        }
      }
      request.end();
    };
    more();
  });
}

async function uploadOnce(): Promise<void> {
  const id = crypto.randomUUID();
  const started = await client.request("POST", "/api/media/uploads", {
    pageId: crypto.randomUUID(),
    id,
    mime: "video/mp4",
    size: SIZE,
    filename: "long.mp4",
    kind: "video",
  });
  const url = started.body?.upload?.url as string;
  global.gc?.();
  const rssBefore = process.memoryUsage().rss;
  const begin = performance.now();
  const status = await putStreamed(url);
  const seconds = (performance.now() - begin) / 1000;
  if (status !== 200) throw new Error(`the PUT answered ${status}`);
  rates.push(SIZE / MB / seconds);
  rssGrowth.push((process.memoryUsage().rss - rssBefore) / MB);
  const done = await client.request("POST", `/api/media/${id}/complete`);
  if (!done.body?.ok) throw new Error(`complete answered ${JSON.stringify(done.body)}`);
}

beforeAll(async () => {
  server = await startTestServer();
  ({ client } = await signedInUser(server));
}, 60_000);

afterAll(async () => {
  const median = (list: number[]) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
  console.log(
    `200 MB PUT on loopback: median ${median(rates)?.toFixed(0)} MB/s over ${rates.length} runs ` +
      `(target over 200 MB/s); resident memory grew by at most ` +
      `${Math.max(...rssGrowth).toFixed(1)} MB during a PUT (target: flat)`,
  );
  await server.close();
});

describe("media uploads", () => {
  bench("200 MB PUT to the signed address", uploadOnce, {
    iterations: 3,
    time: 0,
    warmupIterations: 0,
  });
});
