// @vitest-environment node
import { describe, expect, it } from "vitest";
import { NETWORK_ERROR, RATE_LIMITED } from "../account/authMessages";
import { deleteAccount, signOut, type AccountExitDeps } from "./accountExit";

function deps(overrides: Partial<AccountExitDeps> = {}) {
  const log: string[] = [];
  const step = (name: string) => () => void log.push(name);
  const value: AccountExitDeps = {
    online: () => true,
    syncAll: async () => void log.push("sync"),
    serverSignOut: async () => void log.push("server sign-out"),
    serverDeleteUser: async () => ({ error: null }),
    stopLive: step("stop live"),
    stopSharedPages: step("stop shared"),
    clearLocalUserData: async () => void log.push("wipe"),
    removeTabLayout: step("forget tabs"),
    setSignedOut: step("signed out"),
    ...overrides,
  };
  return { value, log };
}

describe("signOut", () => {
  it("ends signed out and wiped even when the server refuses and sync never ends", async () => {
    const { value, log } = deps({
      syncAll: () => new Promise(() => {}),
      serverSignOut: async () => {
        throw new Error("500");
      },
      setTimeout: (fn) => fn(),
    });
    await signOut(value);
    expect(log).toEqual(["stop live", "stop shared", "wipe", "forget tabs", "signed out"]);
  });

  it("skips the last sync while offline, and stops the live socket before the server ends the session", async () => {
    const { value, log } = deps({ online: () => false });
    await signOut(value);
    expect(log.slice(0, 2)).toEqual(["stop live", "server sign-out"]);
  });
});

describe("deleteAccount", () => {
  it.each([
    [
      "a request that never completed",
      () => Promise.reject(new TypeError("fetch failed")),
      NETWORK_ERROR,
    ],
    ["status 0", async () => ({ error: { status: 0 } }), NETWORK_ERROR],
    ["too many attempts", async () => ({ error: { status: 429 } }), RATE_LIMITED],
    [
      "an unknown refusal",
      async () => ({ error: { status: 400, code: "X" } }),
      "Could not delete the account. Try again.",
    ],
  ])("answers %s with its message and wipes nothing", async (_name, serverDeleteUser, message) => {
    const { value, log } = deps({ serverDeleteUser });
    expect(await deleteAccount(value, "pw")).toBe(message);
    expect(log).not.toContain("wipe");
  });

  it("wipes after success and sends the password only when given", async () => {
    const bodies: unknown[] = [];
    const { value, log } = deps({
      serverDeleteUser: async (body) => {
        bodies.push(body);
        return { error: null };
      },
    });
    expect(await deleteAccount(value)).toBeNull();
    await deleteAccount(value, "secret");
    expect(bodies).toEqual([{}, { password: "secret" }]);
    expect(log).toContain("signed out");
  });
});
