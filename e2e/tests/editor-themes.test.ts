import { beforeAll, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { colorwayTokens } from "../../web/ui/theme/colorway.js";
import { PALETTES, type TokenName } from "../../web/ui/theme/palette.js";
import {
  editor,
  eventually,
  newPage,
  paste,
  signedInEditorSuite,
} from "../editor/editorSession.js";

/** One block of every kind the editor draws, with the inline marks. */
const EVERY_BLOCK = [
  "# Heading",
  "Words with `inline code` and a [link](https://example.com).",
  "- bullet",
  "1. number",
  "- [ ] open to-do",
  "- [x] done to-do",
  "",
  "> A quoted line",
  "",
  "> 💡 A callout",
  "",
  "<details open>",
  "<summary>Toggle title</summary>",
  "",
  "Inside the toggle",
  "",
  "</details>",
  "",
  "---",
  "",
  "```js",
  "const answer = 42;",
  "```",
  "",
  "| Name | Count |",
  "| --- | --- |",
  "| apples | 3 |",
].join("\n");

const CASES = [
  { colorway: "classic", scheme: "light" },
  { colorway: "classic", scheme: "dark" },
  { colorway: "paper", scheme: "light" },
  { colorway: "ocean", scheme: "dark" },
  // A dark custom colour in the light scheme gets light text.
  { colorway: "#3366cc", scheme: "light" },
] as const;

/** The design tokens the root carries for a colorway: the stylesheet's for classic, else the colorway's. */
function tokensOf(colorway: string, dark: boolean): (name: TokenName) => string {
  const palette = PALETTES[dark ? "dark" : "light"];
  const { tokens } = colorwayTokens(colorway, dark);
  return (name) => (tokens as Record<string, string>)[`--${name}`] ?? palette[name];
}

/** Computed styles of one element or pseudo-element of the editor, by selector. */
type Probe = [selector: string, pseudo: string | null, property: string];

function computed(page: Page, probes: Record<string, Probe>): Promise<Record<string, string>> {
  return page.evaluate((list) => {
    const out: Record<string, string> = {};
    for (const [key, [selector, pseudo, property]] of Object.entries(list)) {
      const element = document.querySelector(`.pgw-editor-root ${selector}`);
      out[key] = element ? getComputedStyle(element, pseudo).getPropertyValue(property) : "missing";
    }
    return out;
  }, probes);
}

/** The browser's computed form of each CSS colour. */
function resolved(page: Page, colors: Record<string, string>): Promise<Record<string, string>> {
  return page.evaluate((list) => {
    const probe = document.body.appendChild(document.createElement("span"));
    const out: Record<string, string> = {};
    for (const [key, value] of Object.entries(list)) {
      probe.style.color = value;
      out[key] = getComputedStyle(probe).color;
    }
    probe.remove();
    return out;
  }, colors);
}

const BLOCKS: Record<string, Probe> = {
  text: ["", null, "color"],
  heading: [".pgw-h1", null, "color"],
  headingWeight: [".pgw-h1", null, "font-weight"],
  link: [".pgw-link", null, "color"],
  inlineCode: [".pgw-text-code", null, "background-color"],
  inlineCodeFont: [".pgw-text-code", null, "font-family"],
  bullet: [".pgw-ul", null, "list-style-type"],
  number: [".pgw-ol", null, "list-style-type"],
  openBox: [".pgw-check-unchecked", "::before", "border-top-color"],
  openBoxWidth: [".pgw-check-unchecked", "::before", "width"],
  doneBox: [".pgw-check-checked", "::before", "background-color"],
  doneText: [".pgw-check-checked", null, "color"],
  quoteBar: [".pgw-quote", null, "border-left-color"],
  quoteBarWidth: [".pgw-quote", null, "border-left-width"],
  callout: [".pgw-callout", null, "background-color"],
  toggleTriangle: [".pgw-toggle-title", "::after", "background-color"],
  divider: ["hr", null, "background-image"],
  code: [".pgw-code", null, "background-color"],
  codeFont: [".pgw-code", null, "font-family"],
  headerCell: [".pgw-th", null, "background-color"],
  headerCellBorder: [".pgw-th", null, "border-top-color"],
  cellBorder: [".pgw-td", null, "border-top-color"],
};

describe("every block in every colorway and theme", () => {
  const suite = signedInEditorSuite();
  let a: Page;
  let filled = "";
  let empty = "";
  beforeAll(async () => {
    a = suite.page;
    filled = await newPage(a);
    // A titled page is not reused as the next new page.
    await a.getByTestId("page-title-input").fill("Every block");
    await editor(a).click();
    await paste(a, EVERY_BLOCK);
    await a.locator(".pgw-editor-root .pgw-td").first().waitFor();
    empty = await newPage(a);
    expect(empty).not.toBe(filled);
    // The reloads below must find the new page in the device's store, or the tabs drop it at the
    // next start as a page that is gone: a second tab reads the same store and waits for it.
    const other = await a.context().newPage();
    await other.goto(`${suite.server.url}/trash`);
    await other.getByTestId(`sidebar-page-${empty}`).waitFor();
    await other.close();
  });

  async function open(id: string, colorway: string, scheme: "light" | "dark"): Promise<void> {
    await a.emulateMedia({ colorScheme: scheme, reducedMotion: "reduce" });
    await a.evaluate((value) => {
      localStorage.removeItem("pgw:theme");
      if (value === "classic") localStorage.removeItem("pgw:colorway");
      else localStorage.setItem("pgw:colorway", value);
    }, colorway);
    await a.goto(`${suite.server.url}/p/${id}`);
    await a.getByTestId("page-editor-ready").waitFor();
  }

  it.each(CASES)("$colorway, $scheme", async ({ colorway, scheme }) => {
    const dark = scheme === "dark";
    const token = tokensOf(colorway, dark);
    const hsl = (name: TokenName) => `hsl(${token(name)})`;

    await open(filled, colorway, scheme);
    await eventually(a, async () => (await a.locator(".pgw-editor-root .pgw-td").count()) > 0);
    const want = await resolved(a, {
      fg: hsl("foreground"),
      muted: hsl("muted-foreground"),
      border: hsl("border"),
      codeBg: hsl("muted"),
    });
    const got = await computed(a, BLOCKS);

    expect({
      text: got.text,
      heading: got.heading,
      quoteBar: got.quoteBar,
      toggleTriangle: got.toggleTriangle,
      openBox: got.openBox,
      doneText: got.doneText,
      inlineCode: got.inlineCode,
      code: got.code,
      callout: got.callout,
      headerCell: got.headerCell,
      headerCellBorder: got.headerCellBorder,
      cellBorder: got.cellBorder,
    }).toEqual({
      text: want.fg,
      heading: want.fg,
      quoteBar: want.fg,
      toggleTriangle: want.fg,
      openBox: want.muted,
      doneText: want.muted,
      inlineCode: want.codeBg,
      code: want.codeBg,
      callout: want.codeBg,
      headerCell: want.codeBg,
      headerCellBorder: want.border,
      cellBorder: want.border,
    });
    expect(got.divider).toContain(want.border);
    expect([
      got.headingWeight,
      got.bullet,
      got.number,
      got.openBoxWidth,
      got.quoteBarWidth,
    ]).toEqual(["700", "disc", "decimal", "16px", "3px"]);
    expect(got.codeFont).toMatch(/monospace$/);
    expect(got.inlineCodeFont).toBe(got.codeFont);
    // Links and ticked boxes share the accent, which stands apart from the text.
    expect(got.link).toBe(got.doneBox);
    expect(got.link).not.toBe(want.fg);

    await open(empty, colorway, scheme);
    const placeholder = a.locator(".pgw-editor-placeholder");
    await placeholder.waitFor();
    expect(await placeholder.textContent()).toBe("Write something, or type '# ' for a heading…");
    const faint = await resolved(a, {
      faint: `color-mix(in srgb, ${hsl("muted-foreground")} 60%, ${hsl("background")})`,
    });
    expect(await placeholder.evaluate((element) => getComputedStyle(element).color)).toBe(
      faint.faint,
    );
  });
});
