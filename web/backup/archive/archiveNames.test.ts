import { describe, expect, it } from "vitest";
import { NameSet, encodePath, mediaFileName, relativePath, safeName } from "./archiveNames";

const utf8 = (text: string) => new TextEncoder().encode(text).length;

describe("safeName", () => {
  it.each([
    ["plain", "Plan", "Plan"],
    ["device name", "con", "con_"],
    ["device name in any case", "LPT1", "LPT1_"],
    ["dots only", "...", "Untitled"],
    ["leading dots dropped", "..hidden", "hidden"],
    ["trailing dots and spaces dropped", "Notes. . ", "Notes"],
    ["forbidden runs become one space", 'a/\\:*?"<>|b', "a b"],
    ["controls and separators", "a\u0000\u0007\u007f\u0085\u2028b\tc", "a b c"],
    ["blank", "   ", "Untitled"],
    ["composed to NFC", "Cafe\u0301", "Café"],
  ])("%s", (_label, input, expected) => {
    expect(safeName(input)).toBe(expected);
  });

  it("cuts to 80 code points and keeps within 255 bytes with a counter and extension", () => {
    expect(Array.from(safeName("x".repeat(100)))).toHaveLength(80);
    const emoji = safeName("😀".repeat(100), "Untitled", "html");
    expect(utf8(`${emoji} (65535).html`)).toBeLessThanOrEqual(255);
    // Joined emoji are kept or dropped whole.
    const family = "👨‍👩‍👧";
    expect(safeName(family.repeat(30)).length % family.length).toBe(0);
  });

  it("uses the fallback given", () => {
    expect(safeName("", "Untitled section")).toBe("Untitled section");
  });
});

describe("NameSet", () => {
  it("claims names without letter case and reserves the sub-folder name with the file", () => {
    const names = new NameSet();
    expect(names.claim("Plan", "md")).toBe("Plan");
    expect(names.claim("plan", "md")).toBe("plan (2)");
    expect(names.claim("Plan.md", "md")).toBe("Plan.md (2)");
    expect(names.claim("Plan")).toBe("Plan (3)");
  });

  it("starts with the names given", () => {
    const top = new NameSet(["media", "manifest.json", "manifest"]);
    expect(top.claim("Media")).toBe("Media (2)");
    expect(top.claim("manifest", "json")).toBe("manifest (2)");
  });
});

describe("mediaFileName", () => {
  it.each([
    ["photo.PNG", "image/png", { base: "photo", ext: "png" }],
    ["C:\\Users\\me\\scan.pdf", "", { base: "scan", ext: "pdf" }],
    ["archive.tar.gz", "", { base: "archive.tar", ext: "gz" }],
    [".profile", "", { base: "profile", ext: "bin" }],
    ["clip.verylongext", "video/MP4", { base: "clip", ext: "mp4" }],
    ["", "", { base: "abcdef12", ext: "bin" }],
    ["voice", "audio/webm", { base: "voice", ext: "weba" }],
  ])("%s (%s)", (filename, mime, expected) => {
    expect(mediaFileName(filename, mime, "abcdef1234567890")).toEqual(expected);
  });
});

describe("relativePath and encodePath", () => {
  it.each([
    ["Notes/Projects", "Other/Page One.md", "../../Other/Page%20One.md"],
    ["Notes", "Notes/Plan/Step.md", "Plan/Step.md"],
    ["Notes/Plan", "Notes/Plan.md", "../Plan.md"],
    ["Notes", "media/photo (2).png", "../media/photo%20%282%29.png"],
    ["Notes", "Notes/It's done!*.md", "It%27s%20done%21%2A.md"],
  ])("from %s to %s", (from, to, expected) => {
    expect(encodePath(relativePath(from, to))).toBe(expected);
  });
});
