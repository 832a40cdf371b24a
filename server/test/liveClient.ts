import WebSocket from "ws";
import type { TestClient } from "./client.js";
import { withDeadline } from "./helpers.js";

// eslint-disable-next-line @typescript-eslint/no-explicit-any
export type Frame = { t: string; [key: string]: any };

/** A raw live socket for tests: records every frame and waits for them with deadlines. */
export class LiveTestClient {
  readonly frames: Frame[] = [];
  private waiters: (() => void)[] = [];
  readonly closed: Promise<{ code: number; reason: string }>;
  readonly opened: Promise<void>;

  constructor(url: string, headers: Record<string, string> = {}) {
    const ws = new WebSocket(url.replace(/^http/, "ws") + "/api/live", { headers });
    this.ws = ws;
    this.opened = new Promise((resolve, reject) => {
      ws.once("open", () => resolve());
      ws.once("unexpected-response", (_req, res) =>
        reject(new Error(`refused with ${res.statusCode}`)),
      );
      ws.once("error", reject);
    });
    this.closed = new Promise((resolve) => {
      ws.once("close", (code, reason) => resolve({ code, reason: reason.toString() }));
    });
    ws.on("message", (data) => {
      this.frames.push(JSON.parse(data.toString()) as Frame);
      this.waiters.splice(0).forEach((wake) => wake());
    });
  }

  private readonly ws: WebSocket;

  send(frame: object | string): void {
    this.ws.send(typeof frame === "string" ? frame : JSON.stringify(frame));
  }

  /** Waits for the first recorded frame that matches, and removes it from the record. */
  next(match: (frame: Frame) => boolean, ms = 3000): Promise<Frame> {
    const take = (): Frame | undefined => {
      const index = this.frames.findIndex(match);
      return index >= 0 ? this.frames.splice(index, 1)[0] : undefined;
    };
    return withDeadline(
      new Promise<Frame>((resolve) => {
        const check = () => {
          const frame = take();
          if (frame) resolve(frame);
          else this.waiters.push(check);
        };
        check();
      }),
      ms,
      "the expected live frame",
    );
  }

  nextOf(t: string, doc?: string, ms?: number): Promise<Frame> {
    return this.next((f) => f.t === t && (doc === undefined || f.doc === doc), ms);
  }

  waitForClose(ms = 3000) {
    return withDeadline(this.closed, ms, "the socket close");
  }

  close(): void {
    this.ws.close(1000, "bye");
  }
}

/** Opens a signed-in socket (a cookie for browsers, an "auth" frame for the desktop) up to its hello. */
export async function openSignedIn(
  url: string,
  client: TestClient,
): Promise<{ live: LiveTestClient; conn: string }> {
  const live = new LiveTestClient(url, client.liveHeaders());
  await live.opened;
  if (client.mode === "desktop") live.send({ t: "auth", token: client.token });
  const hello = await live.nextOf("hello");
  return { live, conn: hello.conn as string };
}
