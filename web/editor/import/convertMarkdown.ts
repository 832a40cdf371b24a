import { stripMarkup, splitFrontMatter, titleHeading } from "./frontMatter";
import { inlineText, mdInline, type ImportBlock } from "./importBlocks";
import { newStats, type ImportStats } from "./importStats";
import { parseBlocks } from "./parseBlocks";
import { keepSafeLinks, type LinkResolver } from "./rewriteLinks";

/** How one Markdown file is converted. */
export interface ConvertOptions {
  resolve: LinkResolver;
  stats?: ImportStats;
  databaseRow?: boolean;
}

const PROPERTY_LINE_RE = /^([^:\n[\]#>*|]{1,60}):\s*(.*)$/;

function dropDatabaseSettings(blocks: ImportBlock[]): void {
  if (blocks[0]?.type !== "database") return;
  while (
    blocks[1]?.type === "paragraph" &&
    /^(?:filters:|sort:)/i.test(inlineText(blocks[1].text))
  ) {
    blocks.splice(1, 1);
  }
}

function propertiesAsList(blocks: ImportBlock[]): void {
  const first = blocks[0];
  if (first?.type !== "paragraph") return;
  const lines = inlineText(first.text).split("\n");
  const properties = lines.map((line) => PROPERTY_LINE_RE.exec(line));
  if (!properties.every((match) => match !== null)) return;
  const items = properties
    .filter((match) => (match[2] as string).trim() !== "")
    .map((match) => ({
      text: mdInline(`**${match[1] as string}:** ${match[2] as string}`),
      children: [],
    }));
  if (items.length === 0) blocks.splice(0, 1);
  else blocks[0] = { type: "list", kind: "bullet", items };
}

/** Converts one Markdown file into its title and import blocks; only safe link targets survive. */
export function convertMarkdown(
  text: string,
  options: ConvertOptions,
): { title: string | null; blocks: ImportBlock[] } {
  const { data, body } = splitFrontMatter(text);
  const frontTitle = data.title;
  const lines = body
    .replace(/\r\n?/g, "\n")
    .split("\n")
    .map((line) => line.replace(/^\t+/, (tabs) => "    ".repeat(tabs.length)));
  let title: string | null = null;
  const firstIndex = lines.findIndex((line) => line.trim() !== "");
  const heading = firstIndex < 0 ? null : titleHeading(lines[firstIndex] as string);
  if (heading !== null) {
    // Compared without marks at all: a heading's escaped marks are its text, a title's are not.
    const bare = (text: string) =>
      stripMarkup(text)
        .replace(/[*_~`]/g, "")
        .trim();
    const expected = frontTitle === undefined ? null : bare(frontTitle) || "Untitled";
    if (expected === null || bare(heading) === expected) {
      title = stripMarkup(heading);
      lines.splice(firstIndex, 1);
    }
  }
  if (frontTitle !== undefined && frontTitle.trim() !== "") title = frontTitle.trim();
  const context = { resolve: keepSafeLinks(options.resolve), stats: options.stats ?? newStats() };
  const blocks = parseBlocks(lines, context);
  dropDatabaseSettings(blocks);
  if (options.databaseRow) propertiesAsList(blocks);
  return { title, blocks };
}
