// @vitest-environment node
import { describe, expect, it } from "vitest";
import { shareTarget } from "./OpenLinkRoute";

describe("opening a share address", () => {
  it("loads it from the server on the desktop, whose own origin serves only the app's files", () => {
    expect(shareTarget("/@ann/abcdefghjkmn", true, "https://notes.example")).toBe(
      "https://notes.example/@ann/abcdefghjkmn",
    );
    expect(shareTarget("/@ann/abcdefghjkmn", false, "https://notes.example")).toBe(
      "/@ann/abcdefghjkmn",
    );
  });
});
