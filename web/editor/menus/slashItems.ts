import { createCommand, type NodeKey } from "lexical";
import type { BlockType } from "../blocks/blockTypes";

/** A media kind the page can pick a file for. */
export type MediaKind = "image" | "video" | "audio" | "voice" | "gallery" | "file" | "camera";

/** What a command outside the editor state does: a sub-page or a media pick. */
export type SlashHostCommand = "subpage" | MediaKind;

/** What choosing an entry does. */
export type SlashAction =
  | { kind: "block"; type: BlockType }
  | { kind: "divider" }
  | { kind: "table" }
  | { kind: "typedTable" }
  | { kind: "host"; command: SlashHostCommand };

/** One entry of the slash menu. */
export interface SlashItem {
  id: string;
  label: string;
  description: string;
  /** A short text or emoji shown in a box. */
  icon: string;
  aliases: readonly string[];
  action: SlashAction;
  badge?: string;
}

/** Asks the page to pick a file of a kind for a block, else the caret's; media blocks answer it. */
export const PICK_MEDIA_COMMAND = createCommand<{ kind: MediaKind; blockKey: NodeKey | null }>(
  "PICK_MEDIA_COMMAND",
);

/** Whether typed tables are offered: "off", "beta" (with a badge) or any other value (on). */
export type TypedTablesMode = "off" | "beta" | (string & {});

const block = (type: BlockType): SlashAction => ({ kind: "block", type });
const host = (command: SlashHostCommand): SlashAction => ({ kind: "host", command });

/** Every entry, in the order that also breaks ranking ties. */
export const SLASH_ITEMS: readonly SlashItem[] = [
  {
    id: "paragraph",
    label: "Text",
    description: "Plain text",
    icon: "Aa",
    aliases: ["paragraph", "plain", "p"],
    action: block("paragraph"),
  },
  {
    id: "h1",
    label: "Heading 1",
    description: "Large section heading",
    icon: "H1",
    aliases: ["h1", "title", "heading1", "#"],
    action: block("h1"),
  },
  {
    id: "h2",
    label: "Heading 2",
    description: "Medium section heading",
    icon: "H2",
    aliases: ["h2", "subtitle", "heading2", "##"],
    action: block("h2"),
  },
  {
    id: "h3",
    label: "Heading 3",
    description: "Small section heading",
    icon: "H3",
    aliases: ["h3", "heading3", "###"],
    action: block("h3"),
  },
  {
    id: "bullet",
    label: "Bulleted list",
    description: "A simple list",
    icon: "\u2022",
    aliases: ["ul", "bullet", "unordered", "list", "-"],
    action: block("bullet"),
  },
  {
    id: "number",
    label: "Numbered list",
    description: "A list with numbers",
    icon: "1.",
    aliases: ["ol", "ordered", "numbered", "list", "1."],
    action: block("number"),
  },
  {
    id: "check",
    label: "To-do list",
    description: "Track tasks with checkboxes",
    icon: "\u2610",
    aliases: ["todo", "checkbox", "task", "check", "[]"],
    action: block("check"),
  },
  {
    id: "toggle",
    label: "Toggle",
    description: "Hide content inside a toggle",
    icon: "\u25B8",
    aliases: ["collapse", "details", "expand", "dropdown", ">>"],
    action: block("toggle"),
  },
  {
    id: "quote",
    label: "Quote",
    description: "Capture a quote",
    icon: "\u275D",
    aliases: ["blockquote", "citation", ">"],
    action: block("quote"),
  },
  {
    id: "callout",
    label: "Callout",
    description: "Make text stand out",
    icon: "\u{1F4A1}",
    aliases: ["note", "info", "tip", "warning", "highlight", "box"],
    action: block("callout"),
  },
  {
    id: "code",
    label: "Code",
    description: "A code block",
    icon: "</>",
    aliases: ["codeblock", "snippet", "pre", "```"],
    action: block("code"),
  },
  {
    id: "divider",
    label: "Divider",
    description: "Separate blocks with a line",
    icon: "\u2014",
    aliases: ["hr", "rule", "line", "separator", "---"],
    action: { kind: "divider" },
  },
  {
    id: "table",
    label: "Table",
    description: "A simple table with a header row",
    icon: "\u25A6",
    aliases: ["grid", "spreadsheet", "rows", "columns", "cells", "|"],
    action: { kind: "table" },
  },
  {
    id: "typed-table",
    label: "Typed table",
    description: "Columns with types, sort and filter",
    icon: "\u25A4",
    aliases: ["database", "typed", "columns", "tracker", "list view", "board"],
    action: { kind: "typedTable" },
  },
  {
    id: "subpage",
    label: "Page",
    description: "Embed a sub-page inside this page",
    icon: "\u{1F4C4}",
    aliases: ["subpage", "sub-page", "new page", "child"],
    action: host("subpage"),
  },
  {
    id: "image",
    label: "Image",
    description: "Upload a photo or picture",
    icon: "\u{1F5BC}\uFE0F",
    aliases: ["picture", "photo", "img", "media", "upload"],
    action: host("image"),
  },
  {
    id: "video",
    label: "Video",
    description: "Upload a video",
    icon: "\u{1F3AC}",
    aliases: ["movie", "clip", "media", "upload"],
    action: host("video"),
  },
  {
    id: "audio",
    label: "Audio",
    description: "Upload a sound or music file",
    icon: "\u{1F3B5}",
    aliases: ["sound", "music", "mp3", "media", "upload"],
    action: host("audio"),
  },
  {
    id: "voice",
    label: "Voice memo",
    description: "Record audio with the microphone",
    icon: "\u{1F399}\uFE0F",
    aliases: ["record", "memo", "mic", "microphone", "dictate", "recording"],
    action: host("voice"),
  },
  {
    id: "gallery",
    label: "Gallery",
    description: "Two or three images side by side",
    icon: "\u{1F39E}\uFE0F",
    aliases: ["images", "photos", "grid", "album", "columns"],
    action: host("gallery"),
  },
  {
    id: "file",
    label: "File",
    description: "Attach any file to download",
    icon: "\u{1F4CE}",
    aliases: ["attachment", "attach", "upload", "pdf", "document", "download"],
    action: host("file"),
  },
  {
    id: "camera",
    label: "Camera",
    description: "Take a photo or a video",
    icon: "\u{1F4F7}",
    aliases: ["photo", "take", "capture", "picture", "video"],
    action: host("camera"),
  },
];

/** The entries this page offers: host entries only for its host commands, typed tables by mode. */
export function availableSlashItems(
  hostCommands: readonly SlashHostCommand[],
  items: readonly SlashItem[] = SLASH_ITEMS,
  typedTablesMode: TypedTablesMode = "off",
): SlashItem[] {
  return items.flatMap((item) => {
    if (item.action.kind === "host" && !hostCommands.includes(item.action.command)) return [];
    if (item.action.kind !== "typedTable") return [item];
    if (typedTablesMode === "off") return [];
    return [typedTablesMode === "beta" ? { ...item, badge: "Beta" } : item];
  });
}
