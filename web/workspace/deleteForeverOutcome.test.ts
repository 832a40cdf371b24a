// @vitest-environment node
import { afterEach, describe, expect, it, vi } from "vitest";
import { deleteForeverWithToast, PageAlreadyDeletedError } from "./deleteForeverOutcome";

afterEach(() => vi.restoreAllMocks());

describe("deleteForeverWithToast", () => {
  it.each([
    ["a deletion that works", () => Promise.resolve(), "Deleted forever", true, false],
    [
      "a page another device already deleted",
      () => Promise.reject(new PageAlreadyDeletedError("p")),
      "This page was already deleted.",
      true,
      false,
    ],
    [
      "a failure of the local store",
      () => Promise.reject(new Error("QuotaExceededError")),
      "Could not delete the page forever.",
      false,
      true,
    ],
  ])("%s", async (_name, run, message, gone, logged) => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const toast = vi.fn();
    expect(await deleteForeverWithToast(run, toast)).toBe(gone);
    expect(toast.mock.calls).toEqual([[message]]);
    expect(warn.mock.calls.length > 0).toBe(logged);
  });
});
