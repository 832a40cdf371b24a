import { strToU8, zipSync, type Zippable } from "fflate";
import { describe, expect, it } from "vitest";
import { parseCsv } from "./parseCsv";
import { readZip } from "./readZip";
import { decodeText, decodeUtf8Strict, fixEntryName } from "./utf8";

const zip = (files: Zippable): Uint8Array => zipSync(files);

/** Rewrites the uncompressed size an archive declares for its first entry, in both headers. */
function lieAboutSize(archive: Uint8Array, size: number): Uint8Array {
  const out = archive.slice();
  const view = new DataView(out.buffer);
  for (let at = 0; at + 4 <= out.length; at += 1) {
    const signature = view.getUint32(at, true);
    if (signature === 0x04034b50) view.setUint32(at + 22, size, true);
    if (signature === 0x02014b50) view.setUint32(at + 24, size, true);
  }
  return out;
}

function codeOf(work: () => unknown): string | null {
  try {
    work();
    return null;
  } catch (error) {
    return (error as { code?: string }).code ?? "thrown";
  }
}

describe("readZip", () => {
  it("takes pages, tables and the manifest out, lists media, and skips folders and junk", () => {
    const contents = readZip(
      zip({
        "Export/manifest.json": strToU8("{}"),
        "Export/Notes abc.md": strToU8("# Notes"),
        "Export/Notes/Table.csv": strToU8("a,b"),
        "Export/Notes/photo.PNG": new Uint8Array([1, 2, 3]),
        "Export/Notes/deep/manifest.json": strToU8("{}"),
        "Export/Notes/report.pdf": new Uint8Array([4]),
        "__MACOSX/Export/._Notes abc.md": strToU8("junk"),
        "Export/.DS_Store": new Uint8Array([0]),
      }),
    );
    expect(contents.files.map((file) => file.path).sort()).toEqual([
      "Export/Notes abc.md",
      "Export/Notes/Table.csv",
      "Export/manifest.json",
    ]);
    expect(contents.images).toEqual(["Export/Notes/photo.PNG"]);
    expect(contents.otherFiles).toBe(2);
    const photo = contents.media.find((media) => media.path === "Export/Notes/photo.PNG");
    expect(photo?.size).toBe(3);
    expect(Array.from(photo?.extract() ?? [])).toEqual([1, 2, 3]);
    expect(codeOf(() => photo?.extract(2))).toBe("too-large");
  });

  it("opens three levels of ZIPs and counts a fourth", () => {
    const level4 = zip({ "d.md": strToU8("d") });
    const level3 = zip({ "c.md": strToU8("c"), "inner.zip": level4 });
    const level2 = zip({ "b.md": strToU8("b"), "inner.zip": level3 });
    const level1 = zip({ "a.md": strToU8("a"), "inner.zip": level2 });
    const contents = readZip(level1);
    expect(contents.files.map((file) => file.path).sort()).toEqual(["a.md", "b.md", "c.md"]);
    expect(contents.otherFiles).toBe(1);
  });

  it.each([
    [
      "PK then 0x05: an empty archive",
      new Uint8Array([0x50, 0x4b, 0x05, 0x06, ...new Array(18).fill(0)]),
      null,
    ],
    ["PK then 0x01", new Uint8Array([0x50, 0x4b, 0x01, 0x02, 0, 0]), "not-zip"],
    ["text", strToU8("hello world"), "not-zip"],
    ["a truncated central directory", zip({ "a.md": strToU8("a") }).subarray(0, 60), "corrupt"],
    [
      "an entry inflating past its declared size",
      lieAboutSize(zip({ "a.md": strToU8("a".repeat(5000)) }), 10),
      "corrupt",
    ],
    [
      "an entry inflating short of its declared size",
      lieAboutSize(zip({ "a.md": strToU8("a".repeat(50)) }), 60),
      "corrupt",
    ],
    [
      "declared text above 1 GiB",
      lieAboutSize(zip({ "a.md": strToU8("a") }), 0x40000001),
      "too-large",
    ],
  ])("%s", (_label, bytes, code) => {
    expect(codeOf(() => readZip(bytes))).toBe(code);
  });

  it("counts real inflated bytes, not declared ones, against the cap", () => {
    // Declares 10 bytes but inflates to 5000: caught before the 5000 bytes are kept.
    const lying = lieAboutSize(zip({ "a.md": strToU8("a".repeat(5000)) }), 10);
    const nested = zip({ "inner.zip": lying, "b.md": strToU8("b") });
    expect(codeOf(() => readZip(nested))).toBe("corrupt");
  });
});

describe("text decoding", () => {
  it.each([
    ["a byte-order mark", [0xef, 0xbb, 0xbf, 0x23, 0x20, 0x41], "# A", "\ufeff# A"],
    ["an overlong NUL (C0 80)", [0xc0, 0x80], "\ufffd\ufffd", null],
    ["a surrogate (ED A0 80)", [0xed, 0xa0, 0x80], "\ufffd\ufffd\ufffd", null],
    ["a four-byte letter", [0xf0, 0x9f, 0x98, 0x80], "😀", "😀"],
    ["a cut sequence", [0x41, 0xe2, 0x82], "A\ufffd\ufffd", null],
    ["above U+10FFFF", [0xf4, 0x90, 0x80, 0x80], "\ufffd\ufffd\ufffd\ufffd", null],
  ])("%s", (_label, bytes, careful, strict) => {
    expect(decodeText(new Uint8Array(bytes))).toBe(careful);
    expect(decodeUtf8Strict(new Uint8Array(bytes))).toBe(strict);
  });

  it("decodes texts longer than one assembly piece", () => {
    const text = "é".repeat(20000);
    expect(decodeText(strToU8(text))).toBe(text);
  });

  it.each([
    ["UTF-8 read as latin-1", "CafÃ©/NotÃ¤.md", "Café/Notä.md"],
    ["real latin-1", "Caf\u00e9.md", "Caf\u00e9.md"],
    ["ASCII", "Notes.md", "Notes.md"],
    ["characters above U+00FF", "Ã©\u0100", "Ã©\u0100"],
  ])("fixEntryName: %s", (_label, name, fixed) => {
    expect(fixEntryName(name)).toBe(fixed);
  });
});

describe("parseCsv", () => {
  it.each([
    ["a quoted comma", 'a,"b,c",d', [["a", "b,c", "d"]]],
    ["doubled quotes", '"say ""hi"" now"', [['say "hi" now']]],
    ["a last line of one comma", "a,b\n,", [["a", "b"]]],
    ["CRLF, CR and a quoted line break", 'a\r\nb\r"c\nd"', [["a"], ["b"], ["c\nd"]]],
    ["a quote inside an unquoted field", 'a"b,"c"x', [['a"b', "cx"]]],
    ["blank rows", "a\n \n\nb", [["a"], ["b"]]],
  ])("%s", (_label, text, rows) => {
    expect(parseCsv(text)).toEqual(rows);
  });
});
