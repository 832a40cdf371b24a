import { bench, describe } from "vitest";
import { searchSettings } from "../window/settingsSearch";

// Typing "dark mode" one key at a time: each keystroke searches every row again.
const KEYSTROKES = Array.from("dark mode", (_, index) => "dark mode".slice(0, index + 1));

describe("settings search over all 48 rows", () => {
  bench("one keystroke", () => {
    searchSettings("hot corn");
  });
  bench("a query typed key by key", () => {
    for (const query of KEYSTROKES) searchSettings(query);
  });
});
