// @vitest-environment node
import { describe, expect, it, vi } from "vitest";
import type { HttpTransport } from "../sync/httpTransport";
import type { LiveSync } from "../sync/liveSync";
import type { SharedPages } from "../sync/sharedPages";
import { SyncService } from "../sync/syncService";
import { FakeSyncServer } from "../sync/testSupport/fakeSyncServer";
import { MemoryDocStore } from "../sync/testSupport/memoryDocStore";
import { createPage } from "./pageCreation";
import { duplicatePage } from "./pageLifecycle";
import { buildWorkspaceSession, SessionAbandoned, WARM_PAGE_MS } from "./session";
import type { SessionEnv } from "./sessionServices";
import type { DocStore } from "./store/docStore";

/** An environment whose services write what happens to them into one log. */
function loggingEnv(overrides: Partial<SessionEnv> = {}) {
  const log: string[] = [];
  const note = (entry: string) => () => void log.push(entry);
  const timers: (() => void)[] = [];
  const firstContent: (() => void)[] = [];
  const env: SessionEnv = {
    openDocStore: async () => {
      log.push("open store");
      return new MemoryDocStore() as unknown as DocStore;
    },
    openVectorStore: async () => {
      log.push("open vector store");
      return {};
    },
    makeTransport: () => {
      log.push("transport");
      return {} as HttpTransport;
    },
    makeSyncService: (store) => {
      log.push("sync");
      const service = new SyncService({ store, transport: new FakeSyncServer().transport() });
      const { start, stop, purge, open, release } = service;
      service.start = async () => {
        log.push("sync start");
        await start.call(service);
      };
      service.stop = async () => {
        log.push("sync stop");
        await stop.call(service);
      };
      service.purge = async (ids) => {
        log.push(`purge ${ids.join(",")}`);
        await purge.call(service, ids);
      };
      service.open = async (id) => {
        if (!id.startsWith("ws:")) log.push(`open ${id}`);
        return open.call(service, id);
      };
      service.release = async (id) => {
        log.push(`release ${id}`);
        await release.call(service, id);
      };
      return service;
    },
    makeContentSearch: () => {
      log.push("content search");
      return {
        setPages: () => {},
        ensureBuilt: () => {},
        clear: () => {},
        dispose: note("content search dispose"),
      };
    },
    makeVectorSync: () => {
      log.push("vector sync");
      return {
        start: note("vector sync start"),
        request: note("vector request"),
        stop: note("vector sync stop"),
        clear: () => {},
      };
    },
    makeSemanticSearch: () => void log.push("semantic"),
    makeMediaSession: () => {
      log.push("media");
      return {
        setOnline: () => {},
        queue: { kick: () => {}, wake: () => {} },
        close: note("media close"),
        destroy: () => {},
      };
    },
    makeLiveSync: () => {
      log.push("live");
      return {
        start: note("live start"),
        stop: note("live stop"),
        onShared: () => () => {},
      } as unknown as LiveSync;
    },
    makeSharedPages: () => {
      log.push("shared pages");
      return {
        start: async () => void log.push("shared start"),
        stop: note("shared stop"),
        refresh: () => {},
      } as unknown as SharedPages;
    },
    makeBacklinks: () => {
      log.push("backlinks");
      return { dispose: note("backlinks dispose") };
    },
    makeInboxSession: () => {
      log.push("inbox");
      return { start: note("inbox start"), stop: note("inbox stop") };
    },
    startupPageIds: () => ["p1", "p2", "p3", "p4"],
    mark: (name) => void log.push(`mark ${name}`),
    afterFirstContent: (callback) => {
      firstContent.push(callback);
      return () => {};
    },
    setTimeout: (callback) => timers.push(callback),
    clearTimeout: () => {},
    log: () => {},
    ...overrides,
  };
  return { env, log, timers, firstContent };
}

describe("buildWorkspaceSession", () => {
  it("builds the services in their fixed order and warms at most three start-up pages", async () => {
    const { env, log, timers, firstContent } = loggingEnv();
    const { session, teardown } = await buildWorkspaceSession("u1", env);
    const building = log.filter((entry) => !/^(open|release) p/.test(entry));
    expect(building).toEqual([
      "open store",
      "open vector store",
      "mark store-open",
      "transport",
      "sync",
      "content search",
      "vector sync",
      "semantic",
      "media",
      "live",
      "shared pages",
      "backlinks",
      "mark workspace-doc",
      "sync start",
      "live start",
      "shared start",
      "inbox",
      "inbox start",
      "mark workspace-ready",
    ]);
    expect(log.filter((entry) => entry.startsWith("open p"))).toEqual([
      "open p1",
      "open p2",
      "open p3",
    ]);
    expect(timers).toHaveLength(3);
    expect(WARM_PAGE_MS).toBe(15_000);
    timers.forEach((release) => release());
    expect(log.filter((entry) => entry.startsWith("release p"))).toHaveLength(3);
    firstContent.forEach((run) => run());
    expect(log.at(-1)).toBe("vector sync start");
    expect(session.ws.guid).toBeTruthy();
    await teardown();
  });

  it("tears down in reverse order, destroying the undo while sync still runs so its purge lands", async () => {
    const { env, log } = loggingEnv({ startupPageIds: () => [] });
    const { session, teardown } = await buildWorkspaceSession("u1", env);
    createPage(session.ws, { id: "a", parentId: null, title: "A" });
    const copy = duplicatePage(session.ws, "a");
    session.undo.undo();
    log.length = 0;
    await teardown();
    expect(log).toEqual([
      "live stop",
      "shared stop",
      "content search dispose",
      "backlinks dispose",
      "vector sync stop",
      "inbox stop",
      "media close",
      `purge ${copy}`,
      "sync stop",
    ]);
  });

  it("stops every service built so far when the provider goes away mid-build", async () => {
    let wanted = true;
    const { env, log } = loggingEnv({ startupPageIds: () => [] });
    env.makeLiveSync = ((make) => (service) => {
      wanted = false;
      return make(service);
    })(env.makeLiveSync);
    await expect(buildWorkspaceSession("u1", env, () => wanted)).rejects.toBeInstanceOf(
      SessionAbandoned,
    );
    expect(log).toContain("sync stop");
    expect(log).toContain("live stop");
    expect(log).not.toContain("sync start");
    expect(log).not.toContain("mark workspace-ready");
  });

  it("reports a failed step and stops what was built", async () => {
    const { env, log } = loggingEnv({ startupPageIds: () => [] });
    env.makeSharedPages = () => {
      throw new Error("quota exceeded");
    };
    await expect(buildWorkspaceSession("u1", env)).rejects.toThrow("quota exceeded");
    expect(log.slice(log.indexOf("live stop"))).toEqual([
      "live stop",
      "content search dispose",
      "vector sync stop",
      "media close",
      "sync stop",
    ]);
  });

  it("purges an undo-removed page only once its redo is gone", async () => {
    const { env, log } = loggingEnv({ startupPageIds: () => [] });
    const { session, teardown } = await buildWorkspaceSession("u1", env);
    createPage(session.ws, { id: "a", parentId: null, title: "A" });
    const copy = duplicatePage(session.ws, "a");
    session.undo.undo();
    expect(log).not.toContain(`purge ${copy}`);
    session.undo.capture(() => duplicatePage(session.ws, "a"));
    await vi.waitFor(() => expect(log).toContain(`purge ${copy}`));
    await teardown();
  });
});
