import {
  BOLD_ITALIC_STAR,
  BOLD_ITALIC_UNDERSCORE,
  BOLD_STAR,
  BOLD_UNDERSCORE,
  CHECK_LIST,
  HEADING,
  HIGHLIGHT,
  INLINE_CODE,
  ITALIC_STAR,
  ITALIC_UNDERSCORE,
  ORDERED_LIST,
  STRIKETHROUGH,
  UNORDERED_LIST,
  type Transformer,
} from "@lexical/markdown";
import {
  CALLOUT_CONTINUATION,
  CODE_BLOCK,
  calloutTransformer,
  HR,
  ORDERED_LIST_PAREN,
  QUOTE_BLOCK,
  TOGGLE_SHORTCUT,
} from "./blockTransformers";
import { LINK } from "./linkTransformer";
import { GALLERY, LINK_PREVIEW, MEDIA } from "./mediaTransformers";
import { tableTransformer } from "./tableTransformer";
import { toggleTransformer } from "./toggleTransformer";

// Callouts, toggles and tables hold blocks of their own, written with this same list.
const all = (): Transformer[] => MARKDOWN_TRANSFORMERS;

/** A callout as "> " lines, the first carrying its emoji. */
export const CALLOUT = calloutTransformer(all);
/** A toggle as a <details> block. */
export const TOGGLE = toggleTransformer(all);
/** A table as a pipe table. */
export const TABLE = tableTransformer(all);

/** Every Markdown form of a page, in the order import and export try them. */
export const MARKDOWN_TRANSFORMERS: Transformer[] = [
  GALLERY,
  MEDIA,
  LINK_PREVIEW,
  HR,
  CHECK_LIST,
  TOGGLE_SHORTCUT,
  CALLOUT,
  CALLOUT_CONTINUATION,
  HEADING,
  QUOTE_BLOCK,
  UNORDERED_LIST,
  ORDERED_LIST,
  ORDERED_LIST_PAREN,
  TOGGLE,
  TABLE,
  CODE_BLOCK,
  INLINE_CODE,
  BOLD_ITALIC_STAR,
  BOLD_ITALIC_UNDERSCORE,
  BOLD_STAR,
  BOLD_UNDERSCORE,
  HIGHLIGHT,
  ITALIC_STAR,
  ITALIC_UNDERSCORE,
  STRIKETHROUGH,
  LINK,
];
