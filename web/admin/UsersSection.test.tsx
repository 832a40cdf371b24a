import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { UsersSection } from "./UsersSection";

function listing() {
  const asked: URLSearchParams[] = [];
  vi.stubGlobal(
    "fetch",
    vi.fn((url: string) => {
      asked.push(new URL(url, "http://x").searchParams);
      const body = { users: [], total: 120, pageSize: 50 };
      return Promise.resolve(new Response(JSON.stringify(body), { status: 200 }));
    }),
  );
  return asked;
}

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe("users list", () => {
  it("asks once, 300 ms after the last key, and goes back to page 1", async () => {
    vi.useFakeTimers();
    const asked = listing();
    render(<UsersSection reload={0} onOpen={() => undefined} />);
    await act(async () => vi.runOnlyPendingTimersAsync());
    fireEvent.click(screen.getByRole("button", { name: "Next page" }));
    await act(async () => vi.runOnlyPendingTimersAsync());
    expect(asked.at(-1)?.get("page")).toBe("2");
    const before = asked.length;

    const field = screen.getByLabelText("Search by email");
    for (const text of ["a", "ad", "ada "]) {
      fireEvent.change(field, { target: { value: text } });
      await act(async () => vi.advanceTimersByTimeAsync(100));
    }
    expect(asked.length).toBe(before);
    await act(async () => vi.advanceTimersByTimeAsync(200));
    expect(asked.slice(before).map((query) => query.toString())).toEqual([
      "sort=signedUp&dir=desc&q=ada&page=1",
    ]);
    expect(screen.getByText("Page 1 of 3")).toBeTruthy();
  });
});
