// @vitest-environment node
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import * as Y from "yjs";
import { SyncService } from "./syncService";
import { FakeSyncServer } from "./testSupport/fakeSyncServer";
import { MemoryDocStore } from "./testSupport/memoryDocStore";

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

function seeded(seed: number) {
  let s = seed;
  return () => (s = (s * 1_103_515_245 + 12_345) % 2 ** 31) / 2 ** 31;
}

it.each([1, 2, 3, 42, 2024])(
  "three devices converge after random edits, outages and syncs (seed %i)",
  async (seed) => {
    const random = seeded(seed);
    const server = new FakeSyncServer();
    const ids = ["d1", "d2"];
    const devices = await Promise.all(
      [0, 1, 2].map(async () => {
        const service = new SyncService({
          store: new MemoryDocStore(),
          transport: server.transport(),
          random,
        });
        await service.start();
        const docs = await Promise.all(ids.map((id) => service.open(id)));
        return { service, docs };
      }),
    );
    for (let step = 0; step < 200; step++) {
      const device = devices[Math.floor(random() * devices.length)]!;
      const roll = random();
      if (roll < 0.5) {
        const text = device.docs[Math.floor(random() * ids.length)]!.getText("body");
        text.insert(
          Math.floor(random() * (text.length + 1)),
          String.fromCharCode(97 + Math.floor(random() * 26)),
        );
      } else if (roll < 0.6) {
        device.service.setOnline(!device.service.getStatus().online);
      } else if (roll < 0.7) {
        server.failWith = server.failWith ? null : "server";
      } else {
        await vi.advanceTimersByTimeAsync(Math.floor(random() * 3000));
      }
    }
    server.failWith = null;
    for (const device of devices) device.service.setOnline(true);
    for (let round = 0; round < 3; round++) {
      await vi.advanceTimersByTimeAsync(70_000);
      for (const device of devices) await device.service.syncAll();
    }
    for (const [i, id] of ids.entries()) {
      const texts = devices.map((d) => d.docs[i]!.getText("body").toString());
      expect(new Set(texts).size, `seed ${seed}, ${id}: ${texts.join(" | ")}`).toBe(1);
      expect(texts[0]).toBe(server.text(id));
      const vectors = devices.map((d) => Y.encodeStateVector(d.docs[i]!).join());
      expect(new Set(vectors).size, `seed ${seed}, ${id} state vectors`).toBe(1);
    }
    expect(devices.map((d) => d.service.getStatus().pending)).toEqual([0, 0, 0]);
  },
);
