import {
  ChevronRight,
  Heading1,
  Heading2,
  Heading3,
  Lightbulb,
  List,
  ListOrdered,
  ListTodo,
  Quote,
  SquareCode,
  Type,
  type LucideIcon,
} from "lucide-react";
import type { BlockType } from "../blocks/blockTypes";

/** The icon of each block type in menus. */
export const BLOCK_ICONS: Readonly<Record<BlockType, LucideIcon>> = {
  paragraph: Type,
  h1: Heading1,
  h2: Heading2,
  h3: Heading3,
  bullet: List,
  number: ListOrdered,
  check: ListTodo,
  toggle: ChevronRight,
  quote: Quote,
  callout: Lightbulb,
  code: SquareCode,
};
