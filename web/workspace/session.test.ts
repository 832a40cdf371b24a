// @vitest-environment node
import { describe, expect, it, vi } from "vitest";
import { createPage } from "./pageCreation";
import { duplicatePage } from "./pageLifecycle";
import { buildWorkspaceSession, SessionAbandoned, WARM_PAGE_MS } from "./session";
import { loggingEnv } from "./testSessionEnv";
import { STATE_WAIT } from "../test-support/stateWaits";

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
    await vi.waitFor(() => expect(log).toContain(`purge ${copy}`), STATE_WAIT);
    await teardown();
  });
});
