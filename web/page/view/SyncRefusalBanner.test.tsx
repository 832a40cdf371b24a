import { act, render, renderHook, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { IDLE } from "../../sync/docSyncScheduler";
import type { DocSyncState } from "../../sync/docSyncTypes";
import { INITIAL_SYNC_STATUS, type SyncStatus } from "../../sync/syncStatus";
import { SyncRefusalBanner, usePageSyncRefusal } from "./SyncRefusalBanner";

function fakeService() {
  const states = new Map<string, DocSyncState>();
  const listeners = new Set<(status: SyncStatus) => void>();
  return {
    docSyncState: (id: string) => states.get(id) ?? IDLE,
    subscribe(listener: (status: SyncStatus) => void) {
      listeners.add(listener);
      listener(INITIAL_SYNC_STATUS);
      return () => listeners.delete(listener);
    },
    set(id: string, state: DocSyncState) {
      states.set(id, state);
      listeners.forEach((listener) => listener(INITIAL_SYNC_STATUS));
    },
  };
}

describe("usePageSyncRefusal", () => {
  it("gives the reason while the page is refused, and nothing before or after", () => {
    const service = fakeService();
    const { result } = renderHook(() => usePageSyncRefusal(service, "p1"));
    expect(result.current).toBeNull();
    act(() => service.set("p2", { kind: "rejected", reason: "Other page.", at: 1, retryAt: null }));
    expect(result.current).toBeNull();
    act(() => service.set("p1", { kind: "rejected", reason: "Too large.", at: 1, retryAt: 9 }));
    expect(result.current).toBe("Too large.");
    act(() => service.set("p1", IDLE));
    expect(result.current).toBeNull();
  });

  it("shows the banner with the reason and that the changes are kept", () => {
    render(<SyncRefusalBanner reason="This page is too large to sync." />);
    expect(screen.getByTestId("page-not-synced").textContent).toBe(
      "Not synced. This page is too large to sync. Your changes stay on this device.",
    );
  });
});
