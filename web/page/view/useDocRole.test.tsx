import { act, renderHook } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { useDocRole } from "./useDocRole";

function fakeLive(initial: string | null) {
  let role = initial;
  const listeners = new Set<() => void>();
  return {
    roleOf: () => role,
    subscribeDoc: (_id: string, listener: () => void) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    change(next: string | null) {
      role = next;
      listeners.forEach((listener) => listener());
    },
  };
}

describe("useDocRole", () => {
  it.each([
    [true, "view", "comment", "owner"],
    [false, "edit", "comment", "edit"],
    [false, null, "comment", "comment"],
    [false, null, null, null],
  ])("own %s, room %s, share %s → %s", (own, room, shared, expected) => {
    const live = fakeLive(room);
    const { result } = renderHook(() => useDocRole(live, "p", own, shared));
    expect(result.current).toBe(expected);
  });

  it("follows the role the live room reports", () => {
    const live = fakeLive(null);
    const { result } = renderHook(() => useDocRole(live, "p", false, "comment"));
    act(() => live.change("edit"));
    expect(result.current).toBe("edit");
  });
});
