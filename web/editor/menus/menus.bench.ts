// Slash filtering per keystroke: every prefix of a few typed queries against all entries.
import { bench } from "vitest";
import { availableSlashItems, SLASH_ITEMS } from "./slashItems";
import { filterSlashItems } from "./slashMatch";

const ITEMS = availableSlashItems(
  ["subpage", "image", "video", "audio", "voice", "gallery", "file"],
  SLASH_ITEMS,
  "on",
);
const PREFIXES = ["heading 2", "tbl", "todo list", "zzz", "callout"].flatMap((query) =>
  Array.from({ length: query.length }, (_, end) => query.slice(0, end + 1)),
);

bench(`filterSlashItems, one keystroke (mean of ${PREFIXES.length} prefixes per run)`, () => {
  for (const prefix of PREFIXES) filterSlashItems(prefix, ITEMS);
});
