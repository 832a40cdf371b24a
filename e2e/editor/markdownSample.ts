/** The line that closes every sample, so a test can tell that all of it has landed. */
export const SAMPLE_END = "The last line of the sample.";

/**
 * Ordinary Markdown of about `bytes` bytes: headings, prose with marks and links, nested lists,
 * numbered lists, tasks, quotes, fenced code and tables, closed by `SAMPLE_END`.
 */
export function markdownSample(bytes: number): string {
  const parts: string[] = [];
  let size = 0;
  for (let n = 0; size < bytes; n++) {
    const chunk = sampleBlock(n);
    parts.push(chunk);
    size += chunk.length + 2;
  }
  parts.push(SAMPLE_END);
  return parts.join("\n\n");
}

function sampleBlock(n: number): string {
  switch (n % 12) {
    case 0:
      return `## Section ${n}: notes on the matter at hand`;
    case 1:
      return `This paragraph ${n} has **bold words**, some *emphasis*, \`inline code\` and a [link](https://example.com/${n}) in the middle of ordinary prose that goes on for a while.`;
    case 2:
      return `- first item ${n} with text\n- second item with **bold**\n    - nested item one\n    - nested item two\n- third item`;
    case 3:
      return `Plain paragraph ${n} written as a line of ordinary text without any marks at all, long enough to matter.`;
    case 4:
      return `1. step one of ${n}\n2. step two\n3. step three with \`code\``;
    case 5:
      return `> A quote ${n} that someone said once, with *emphasis* at the end.`;
    case 6:
      return `\`\`\`js\nfunction f${n}(a, b) {\n  return a + b;\n}\nconst x = f${n}(1, 2);\n\`\`\``;
    case 7:
      return `- [ ] open task ${n}\n- [x] done task ${n}`;
    case 8:
      return `| Name | Value | Note |\n| --- | --- | --- |\n| a${n} | 1 | first |\n| b${n} | 2 | second |`;
    case 9:
      return `### Sub heading ${n}`;
    case 10:
      return `Another paragraph ${n} with ~~struck~~ text, __strong__ text and a closing sentence here.`;
    default:
      return `Closing paragraph ${n}.`;
  }
}
