// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { LiveClient, type LiveSocket } from "./liveClient";

class FakeSocket implements LiveSocket {
  readyState = 0;
  onopen: LiveSocket["onopen"] = null;
  onclose: LiveSocket["onclose"] = null;
  onmessage: LiveSocket["onmessage"] = null;
  onerror: LiveSocket["onerror"] = null;
  sent: unknown[] = [];
  closedWith: [number | undefined, string | undefined] | null = null;

  send(data: string) {
    this.sent.push(JSON.parse(data));
  }
  close(code?: number, reason?: string) {
    this.closedWith = [code, reason];
    this.readyState = 3;
  }
  open() {
    this.readyState = 1;
    this.onopen?.({});
  }
  receive(frame: unknown) {
    this.onmessage?.({ data: typeof frame === "string" ? frame : JSON.stringify(frame) });
  }
  drop(code: number) {
    this.readyState = 3;
    this.onclose?.({ code });
  }
}

function setup(token: string | null = null) {
  const sockets: FakeSocket[] = [];
  const messages: unknown[] = [];
  const statuses: string[] = [];
  const onAuthFailed = vi.fn();
  const client = new LiveClient({
    url: "ws://pw.test/api/live",
    createSocket: () => {
      const socket = new FakeSocket();
      sockets.push(socket);
      return socket;
    },
    authToken: async () => token,
    onMessage: (frame) => messages.push(frame),
    onStatus: (status) => statuses.push(status),
    onAuthFailed,
    random: () => 0,
  });
  return { client, sockets, messages, statuses, onAuthFailed };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("LiveClient", () => {
  it("authenticates, opens on hello, pings and swallows pongs", async () => {
    const { client, sockets, messages, statuses } = setup("tok");
    client.start();
    await vi.advanceTimersByTimeAsync(0);
    const socket = sockets[0]!;
    socket.open();
    await vi.advanceTimersByTimeAsync(0);
    expect(socket.sent).toEqual([{ t: "auth", token: "tok" }]);
    socket.receive({ t: "hello", conn: "c1" });
    expect(client.getStatus()).toBe("open");
    await vi.advanceTimersByTimeAsync(25_000);
    expect(socket.sent.at(-1)).toEqual({ t: "ping" });
    socket.receive({ t: "pong" });
    socket.receive("not json");
    socket.receive({ t: "update", doc: "d" });
    expect(messages).toEqual([
      { t: "hello", conn: "c1" },
      { t: "update", doc: "d" },
    ]);
    expect(statuses).toEqual(["connecting", "open"]);
  });

  it("reconnects with back-off after a drop and stops cleanly", async () => {
    const { client, sockets } = setup();
    client.start();
    await vi.advanceTimersByTimeAsync(0);
    sockets[0]!.open();
    sockets[0]!.receive({ t: "hello", conn: "c" });
    sockets[0]!.drop(1006);
    expect(client.getStatus()).toBe("closed");
    await vi.advanceTimersByTimeAsync(999);
    expect(sockets).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(sockets).toHaveLength(2);
    sockets[1]!.open();
    sockets[1]!.drop(1006);
    await vi.advanceTimersByTimeAsync(1999);
    expect(sockets).toHaveLength(2);
    await vi.advanceTimersByTimeAsync(1);
    expect(sockets).toHaveLength(3);
    client.stop();
    expect(sockets[2]!.closedWith).toEqual([1000, "bye"]);
    expect(sockets[2]!.onclose).toBeNull();
  });

  it("closes a socket that arrives after stop", async () => {
    let resolve: (socket: FakeSocket) => void = () => {};
    const client = new LiveClient({
      url: "ws://x",
      createSocket: () => new Promise<FakeSocket>((r) => (resolve = r)),
    });
    client.start();
    client.stop();
    const late = new FakeSocket();
    resolve(late);
    await vi.advanceTimersByTimeAsync(0);
    expect(late.closedWith).toEqual([undefined, undefined]);
    expect(client.getStatus()).toBe("closed");
  });

  it("waits for a kick after the server refuses the sign-in", async () => {
    const { client, sockets, onAuthFailed } = setup();
    client.start();
    await vi.advanceTimersByTimeAsync(0);
    sockets[0]!.open();
    sockets[0]!.receive({ t: "hello", conn: "c" });
    sockets[0]!.drop(4401);
    expect(onAuthFailed).toHaveBeenCalledOnce();
    await vi.advanceTimersByTimeAsync(120_000);
    expect(sockets).toHaveLength(1);
    client.kick();
    await vi.advanceTimersByTimeAsync(0);
    expect(sockets).toHaveLength(2);
  });

  it("sends nothing before hello and reports false", async () => {
    const { client, sockets } = setup();
    client.start();
    await vi.advanceTimersByTimeAsync(0);
    sockets[0]!.open();
    expect(client.send({ t: "join", doc: "d" })).toBe(false);
    sockets[0]!.receive({ t: "hello", conn: "c" });
    expect(client.send({ t: "join", doc: "d" })).toBe(true);
  });

  it("backs off when the socket cannot be made", async () => {
    const log = vi.fn();
    let attempts = 0;
    const client = new LiveClient({
      url: "ws://x",
      createSocket: () => {
        attempts++;
        throw new Error("refused");
      },
      log,
      random: () => 0,
    });
    client.start();
    await vi.advanceTimersByTimeAsync(0);
    expect(log).toHaveBeenCalledWith("live socket failed: Error: refused");
    await vi.advanceTimersByTimeAsync(1000);
    expect(attempts).toBe(2);
  });
});
