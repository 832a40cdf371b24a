import { bench, describe } from "vitest";
import { loadEmojiSet } from "../emoji/emojiSet";
import { searchEmojis } from "../emoji/searchEmojis";
import { qrDataUri } from "../qr/qrSvg";
import { colorwayTokens } from "../theme/colorway";

const set = await loadEmojiSet();

describe("emoji search over the full table", () => {
  bench("one word", () => {
    searchEmojis(set, "cat");
  });
  bench("two words", () => {
    searchEmojis(set, "thumbs up");
  });
});

describe("QR codes", () => {
  bench("store address at level L", () => {
    qrDataUri("https://play.example.com/store/apps/details?id=com.kestrix.pagewell");
  });
});

describe("colorways", () => {
  bench("custom colour, light and dark", () => {
    colorwayTokens("#3366cc", false);
    colorwayTokens("#3366cc", true);
  });
});
