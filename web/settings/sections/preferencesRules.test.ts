import { describe, expect, it } from "vitest";
import type { PageEntry } from "../../workspace/pages";
import {
  downloadedMediaText,
  hexFieldText,
  startPageLabel,
  storageLimitLabel,
} from "./preferencesRules";

const page = (id: string, title: string, icon: string | null = null) =>
  ({ id, title, icon, deletedAt: null }) as PageEntry;

describe("preferences rules", () => {
  it.each([
    ["F3E8FF", "#F3E8FF"],
    ["#abc", "#abc"],
    ["  12345678", "#123456"],
    ["", ""],
  ])("hex field shows %j as %j", (typed, shown) => {
    expect(hexFieldText(typed)).toBe(shown);
  });

  it.each([
    ["last", { kind: "last" } as const, new Set<string>(), "Last visited page", false],
    ["chosen", { kind: "page", id: "a" } as const, new Set<string>(), "📌 Plans", true],
    ["trashed", { kind: "page", id: "a" } as const, new Set(["a"]), "Last visited page", false],
    ["missing", { kind: "page", id: "zz" } as const, new Set<string>(), "Last visited page", false],
  ])("start page %s", (_name, pref, trashed, label, chosen) => {
    expect(startPageLabel(pref, [page("a", "Plans", "📌")], trashed)).toEqual({ label, chosen });
  });

  it("names waiting uploads beside the used size", () => {
    expect(downloadedMediaText({ bytes: 1.2e9, pinnedBytes: 2e8 })).toMatch(
      /^1\.2 GB used on this device \(200 MB waiting to upload\)\. /,
    );
    expect(downloadedMediaText({ bytes: 5e6, pinnedBytes: 0 })).toMatch(
      /^5 MB used on this device\. /,
    );
    expect(downloadedMediaText(null)).toBe("…");
  });

  it("labels limits in MB below 1000, else GB", () => {
    expect([250, 500, 1000, 2000].map(storageLimitLabel)).toEqual([
      "250 MB",
      "500 MB",
      "1 GB",
      "2 GB",
    ]);
  });
});
