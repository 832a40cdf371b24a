import { act, cleanup, render } from "@testing-library/react";
import * as Y from "yjs";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { StoredDoc } from "../../sync/storedDoc";
import { GATE_RETRY_MS, usePageGateStatus, type GateDeps, type GateStatus } from "./pageGate";
import { GateMessage } from "./GateMessage";

function Gate({ deps }: { deps: GateDeps }) {
  const status: GateStatus = usePageGateStatus("page-1", deps);
  return (
    <div data-status={status}>
      <GateMessage status={status} onRequestAccess={async () => undefined} />
    </div>
  );
}

function storedOf(doc: () => Y.Doc): StoredDoc {
  return {
    parts: () => [],
    doc,
    decoded: () => null,
    onDecoded: () => undefined,
  };
}

function gateDeps(open: GateDeps["open"]): GateDeps {
  return {
    open,
    release: vi.fn(async () => undefined),
    preparePage: vi.fn(async () => "ready" as const),
    mark: () => undefined,
    online: true,
    lastSyncedAt: null,
  };
}

async function settle(): Promise<void> {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(0);
  });
}

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("the page gate", () => {
  it.each([
    ["the local store refuses the read", () => Promise.reject(new Error("read failed"))],
    [
      "the stored page does not decode",
      () =>
        Promise.resolve(
          storedOf(() => {
            throw new Error("bad update");
          }),
        ),
    ],
  ])("shows the error and keeps retrying when %s, until the page opens", async (_, fail) => {
    vi.useFakeTimers();
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    let failures = 3;
    const open = vi.fn((): Promise<StoredDoc> => {
      if (failures-- > 0) return fail();
      return Promise.resolve(storedOf(() => new Y.Doc()));
    });
    const deps = gateDeps(open);
    const { container, getByTestId } = render(<Gate deps={deps} />);
    await settle();
    expect(getByTestId("page-error").textContent).toBe("Could not load this page. Retrying…");
    expect(open).toHaveBeenCalledTimes(1);

    for (const calls of [2, 3, 4]) {
      await act(async () => {
        await vi.advanceTimersByTimeAsync(GATE_RETRY_MS);
      });
      expect(open).toHaveBeenCalledTimes(calls);
    }
    expect(container.querySelector("[data-status]")?.getAttribute("data-status")).toBe("ready");
  });
});
