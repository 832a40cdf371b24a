import { list, text } from "../../web/page/versions/diffFixtures.js";
import type { JsonNode } from "../../web/page/versions/editorJson.js";

/** A check list item holding text and, when given, a chip. */
export function todo(words: string, chip?: { id: string; at: string; by: string }): JsonNode {
  const item = list(words);
  item.listType = "check";
  const li = item.children![0]!;
  li.checked = false;
  if (chip) {
    li.children = [
      text(`${words} `),
      text(`⏰ ${chip.at}`, { mode: "token", $: { pgwReminder: chip } }),
    ];
  }
  return item;
}
