import { describe, expect, it } from "vitest";
import { analyseHex, colorwayTokens, parseColorway } from "./colorway";

const SHOWN = [
  "--background",
  "--foreground",
  "--popover",
  "--secondary",
  "--muted-foreground",
  "--accent",
  "--border",
  "--ring",
] as const;

describe("colorwayTokens", () => {
  it.each([
    [
      "paper",
      false,
      [
        "38 38% 97%",
        "38 12% 10%",
        "38 38% 98.5%",
        "38 38% 93%",
        "38 9% 42%",
        "38 38% 90.5%",
        "38 30.4% 87%",
        "38 9% 62%",
      ],
    ],
    [
      "paper",
      true,
      [
        "38 14% 8%",
        "38 7% 95%",
        "38 14% 11%",
        "38 14% 14%",
        "38 5.6% 64%",
        "38 14% 16%",
        "38 11.2% 17%",
        "38 4.2% 45%",
      ],
    ],
    [
      "#3366cc",
      false,
      [
        "220 60% 50%",
        "220 15% 95%",
        "220 60% 53%",
        "220 60% 56%",
        "220 12% 100%",
        "220 60% 58%",
        "220 48% 59%",
        "220 9% 45%",
      ],
    ],
    [
      "#3366cc",
      true,
      [
        "220 18% 8%",
        "220 9% 95%",
        "220 18% 11%",
        "220 18% 14%",
        "220 7.2% 64%",
        "220 18% 16%",
        "220 14.4% 17%",
        "220 5.4% 45%",
      ],
    ],
  ] as const)("%s (dark %s) gives the worked token values", (colorway, dark, expected) => {
    const { tokens } = colorwayTokens(colorway, dark);
    expect(SHOWN.map((key) => tokens[key])).toEqual(expected);
    expect(Object.keys(tokens)).toHaveLength(17);
  });

  it("treats a dark custom colour as a dark background with light text, and keeps the colour itself as background", () => {
    const result = colorwayTokens("#3366cc", false);
    expect(result.darkText).toBe(false);
    expect(result.background).toBe("#3366cc");
    expect(colorwayTokens("#3366cc", true).background).toBe("hsl(220 18% 8%)");
    expect(result.editor["--pgw-faint"]).toBe(
      "color-mix(in srgb, hsl(220 12% 100%) 60%, hsl(220 60% 50%))",
    );
  });

  it("draws mid grey as light with neither hue nor saturation, and clamps lightness steps beyond 100", () => {
    expect(analyseHex("#808080")).toMatchObject({ hue: 0, saturation: 0 });
    expect(colorwayTokens("#808080", false).darkText).toBe(true);
    expect(colorwayTokens("#ffffff", false).tokens["--popover"]).toBe("0 0% 100%");
  });

  it("leaves classic to the stylesheet and falls back to paper for an unknown preset", () => {
    expect(colorwayTokens("classic", true)).toMatchObject({
      classic: true,
      tokens: {},
      editor: {},
      darkText: false,
      mutedForeground: "hsl(0 0% 63.9%)",
    });
    expect(colorwayTokens("teal", false).tokens).toEqual(colorwayTokens("paper", false).tokens);
  });
});

describe("parseColorway", () => {
  it.each([
    ["#ABCDEF", "#abcdef"],
    ["#abc", "classic"],
    ["blue", "classic"],
    ["ocean", "ocean"],
    [null, "classic"],
  ])("%j reads as %j", (stored, expected) => {
    expect(parseColorway(stored)).toBe(expected);
  });
});
