import jsQR from "jsqr";
import { describe, expect, it } from "vitest";
import { qrSvg } from "./qrSvg";
import { byteCapacity, formatBits, toQR, type QrLevel } from "./toQR";

function decode(modules: number[]): string | null {
  const size = Math.round(Math.sqrt(modules.length));
  const scale = 4;
  const side = (size + 8) * scale;
  const rgba = new Uint8ClampedArray(side * side * 4).fill(255);
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) {
      if (!modules[y * size + x]) continue;
      for (let dy = 0; dy < scale; dy++) {
        for (let dx = 0; dx < scale; dx++) {
          const p = (((y + 4) * scale + dy) * side + (x + 4) * scale + dx) * 4;
          rgba.fill(0, p, p + 3);
        }
      }
    }
  }
  return jsQR(rgba, side, side)?.data ?? null;
}

const sizeOf = (modules: number[]) => Math.round(Math.sqrt(modules.length));

describe("toQR", () => {
  it("fits 17 bytes in version 1 and needs version 2 for 18", () => {
    expect(sizeOf(toQR("a".repeat(17)))).toBe(21);
    expect(sizeOf(toQR("a".repeat(18)))).toBe(25);
    expect(qrSvg("a".repeat(17))).toContain('viewBox="0 0 29 29"');
  });

  it.each([
    [5, 1 as QrLevel],
    [9, 1 as QrLevel],
    [10, 0 as QrLevel],
    [20, 2 as QrLevel],
    [40, 3 as QrLevel],
  ])(
    "keeps a full version %d at level %d and moves one byte more to the next",
    (version, level) => {
      const capacity = byteCapacity(version, level);
      expect(sizeOf(toQR(new Uint8Array(capacity), level))).toBe(17 + 4 * version);
      if (version < 40)
        expect(sizeOf(toQR(new Uint8Array(capacity + 1), level))).toBe(21 + 4 * version);
    },
  );

  it("refuses more bytes than version 40 holds", () => {
    expect(() => toQR(new Uint8Array(byteCapacity(40, 1) + 1))).toThrow("Bytes exceed max length");
  });

  it.each([
    ["https://apps.example.com/pagewell", 1 as QrLevel],
    ["Pagewell ✓ café", 0 as QrLevel],
    ["x".repeat(150), 1 as QrLevel],
    [
      "https://play.example.com/store/apps/details?id=com.kestrix.pagewell&referrer=" +
        "q".repeat(300),
      3 as QrLevel,
    ],
    ["h".repeat(700), 2 as QrLevel],
  ])("round-trips %s through a decoder", (text, level) => {
    expect(decode(toQR(text, level))).toBe(text);
  });

  it("writes the known format bits of level L with mask 4", () => {
    expect(formatBits(1, 4).toString(2).padStart(15, "0")).toBe("110011000101111");
  });
});

describe("qrSvg", () => {
  it("draws one square subpath per dark module, offset by the quiet zone, in the given colours", () => {
    const svg = qrSvg("hi", { light: "#eeeeee", dark: "#111111" });
    expect(svg).toMatch(
      /^<svg xmlns="http:\/\/www.w3.org\/2000\/svg" viewBox="0 0 29 29" shape-rendering="crispEdges">/,
    );
    expect(svg).toContain('<rect x="0" y="0" width="29" height="29" fill="#eeeeee"/>');
    // The top-left finder's corner is always dark.
    expect(svg).toContain('<path fill="#111111" d="M4 4h1v1h-1zM5 4h1v1h-1z');
    const darkCount = toQR("hi").filter((m) => m === 1).length;
    expect(svg.match(/h1v1h-1z/g)).toHaveLength(darkCount);
  });
});
