import {
  BOLD_ITALIC_STAR,
  BOLD_ITALIC_UNDERSCORE,
  BOLD_STAR,
  BOLD_UNDERSCORE,
  CHECK_LIST,
  CODE,
  HEADING,
  HIGHLIGHT,
  INLINE_CODE,
  ITALIC_STAR,
  ITALIC_UNDERSCORE,
  LINK,
  ORDERED_LIST,
  QUOTE,
  STRIKETHROUGH,
  UNORDERED_LIST,
  type Transformer,
} from "@lexical/markdown";
import {
  CALLOUT,
  CALLOUT_CONTINUATION,
  HR,
  ORDERED_LIST_PAREN,
  TOGGLE_SHORTCUT,
} from "./blockTransformers";
import { GALLERY, LINK_PREVIEW, MEDIA } from "./mediaTransformers";
import { TABLE } from "./tableTransformer";
import { TOGGLE } from "./toggleTransformer";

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
  QUOTE,
  UNORDERED_LIST,
  ORDERED_LIST,
  ORDERED_LIST_PAREN,
  TOGGLE,
  TABLE,
  CODE,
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
