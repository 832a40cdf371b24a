import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { arabicFontFaceCss, systemArabicFaceCss, type ArabicFontFiles } from "./arabicFonts";

const pending = new Map<string, (files: ArabicFontFiles) => void>();
const loadFontChunk = vi.fn(
  (id: string) => new Promise<ArabicFontFiles>((resolve) => pending.set(id, resolve)),
);
vi.mock("./fontChunks", () => ({
  hasFontChunk: (id: string) => id !== "system",
  loadFontChunk: (id: string) => loadFontChunk(id),
}));

const files = (tag: string): ArabicFontFiles => ({
  range: "U+0600-06FF",
  w400: `data:${tag}-400`,
  w700: `data:${tag}-700`,
});
const override = () => document.getElementById("pgw-arabic-override")?.textContent ?? null;
const rootFont = () => document.documentElement.style.getPropertyValue("--pgw-arabic-font");

beforeEach(() => {
  pending.clear();
  loadFontChunk.mockClear();
  document.head.innerHTML = "";
  document.documentElement.removeAttribute("style");
});
afterEach(() => vi.resetModules());

describe("applyArabicFont", () => {
  it.each([
    ["naskh first", ["naskh", "amiri"]],
    ["amiri first", ["amiri", "naskh"]],
  ])("applies the later choice whichever chunk arrives first (%s)", async (_, order) => {
    const { applyArabicFont } = await import("./applyArabicFont");
    const naskh = applyArabicFont("naskh");
    const amiri = applyArabicFont("amiri");
    for (const id of order) pending.get(id)?.(files(id));
    await Promise.all([naskh, amiri]);
    expect(override()).toBe(arabicFontFaceCss("Pgw Arabic", files("amiri")));
    expect(rootFont()).toBe("'Pgw Arabic Amiri'");
  });

  it("removes the override for plex and writes local faces for system", async () => {
    const { applyArabicFont } = await import("./applyArabicFont");
    await applyArabicFont("cairo", files("cairo"));
    expect(override()).toContain("data:cairo-400");
    await applyArabicFont("system");
    expect(override()).toBe(systemArabicFaceCss("Pgw Arabic"));
    await applyArabicFont("plex");
    expect(override()).toBeNull();
    expect(rootFont()).toBe("'Pgw Arabic Plex'");
    expect(loadFontChunk).not.toHaveBeenCalled();
  });

  it("leaves the previous faces in force when a chunk fails to load", async () => {
    const { applyArabicFont } = await import("./applyArabicFont");
    await applyArabicFont("kufi", files("kufi"));
    loadFontChunk.mockRejectedValueOnce(new Error("offline"));
    await expect(applyArabicFont("tajawal")).rejects.toThrow("offline");
    expect(override()).toContain("data:kufi-400");
    expect(rootFont()).toBe("'Pgw Arabic Kufi'");
  });
});

describe("loadArabicFontFamily", () => {
  it("defines each preview family once, plex included, and system from local fonts", async () => {
    const { loadArabicFontFamily } = await import("./applyArabicFont");
    const first = loadArabicFontFamily("naskh");
    const second = loadArabicFontFamily("naskh");
    const plex = loadArabicFontFamily("plex");
    pending.get("naskh")?.(files("naskh"));
    pending.get("plex")?.(files("plex"));
    await Promise.all([first, second, plex, loadArabicFontFamily("system")]);
    expect(loadFontChunk.mock.calls).toEqual([["naskh"], ["plex"]]);
    expect(document.getElementById("pgw-arabic-family-naskh")?.textContent).toBe(
      arabicFontFaceCss("Pgw Arabic Naskh", files("naskh")),
    );
    // The default faces are "Pgw Arabic", which a chosen font overrides: plex needs its own.
    expect(document.getElementById("pgw-arabic-family-plex")?.textContent).toBe(
      arabicFontFaceCss("Pgw Arabic Plex", files("plex")),
    );
    expect(document.getElementById("pgw-arabic-family-system")?.textContent).toBe(
      systemArabicFaceCss("Pgw Arabic System"),
    );
  });
});

describe("arabicFontFaceCss", () => {
  it("writes both faces with their declarations in order and no blanks between them", () => {
    expect(arabicFontFaceCss("F", { range: "U+0600", w400: "data:a", w700: "data:b" })).toBe(
      "@font-face{font-family:'F';font-style:normal;font-display:swap;font-weight:100 500;src:url(data:a) format('woff2');size-adjust:112%;unicode-range:U+0600;}" +
        "@font-face{font-family:'F';font-style:normal;font-display:swap;font-weight:600 900;src:url(data:b) format('woff2');size-adjust:112%;unicode-range:U+0600;}",
    );
  });
});
