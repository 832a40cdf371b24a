import {
  formatBytes,
  guessMime,
  mediaKindOf,
  SVG_MAX_BYTES,
  SVG_MIME,
} from "../editor/media-rules/mediaTypes";
import type { MediaKind } from "../editor/nodes/MediaNode";
import { TITLE_MAX } from "../workspace/inbox/inboxMarks";
import { findUrls, normaliseLink } from "./captureLinks";
import type {
  InboxPlan,
  PlannedBlock,
  PlannedUpload,
  PlanOptions,
  SharedContent,
  SharedFile,
  SharedPlan,
  TooLargeFile,
} from "./sharedContent";

/** The longest line that, beside a link, still reads as the link's title. */
const SHORT_LINE_MAX = 200;
/** The longest first line that becomes the title of several lines of text. */
const TITLE_LINE_MAX = 80;

/** A line of text as a title: spaces collapsed, cut at a word near 120 characters with "…". */
export function titleFromLine(text: string): string {
  const line = text.replace(/\s+/g, " ").trim();
  if (line.length <= TITLE_MAX) return line;
  let cut = line.slice(0, TITLE_MAX);
  const space = cut.lastIndexOf(" ");
  if (space > TITLE_MAX / 2) cut = cut.slice(0, space);
  return `${cut.trimEnd()}…`;
}

/** The non-empty, trimmed lines of a text. */
export function textLines(text: string): string[] {
  return text
    .replace(/\r\n?/g, "\n")
    .split("\n")
    .map((line) => line.trim())
    .filter((line) => line !== "");
}

/** The last path segment of a file address, decoded when it can be. */
export function fileNameFromUri(uri: string): string {
  const path = uri.split(/[?#]/)[0] ?? "";
  const segment = path.slice(path.lastIndexOf("/") + 1);
  try {
    return decodeURIComponent(segment);
  } catch {
    return segment;
  }
}

function givenName(file: SharedFile): string {
  return file.name ?? fileNameFromUri(file.uri);
}

/** The media kind and type of a shared file, from its type or else its name. */
export function sharedFileKind(file: SharedFile): { kind: MediaKind; mime: string } {
  const given = file.mime?.trim().toLowerCase() ?? "";
  const mime = guessMime(givenName(file), given === "application/octet-stream" ? "" : given);
  return { kind: mediaKindOf(mime) ?? "file", mime };
}

const KIND_NAMES: Record<MediaKind, string> = {
  image: "Image",
  video: "Video",
  audio: "Audio",
  file: "File",
};

function displayName(file: SharedFile, kind: MediaKind, mime: string): string {
  const name = givenName(file).trim();
  if (name) return name;
  if (kind === "file") return KIND_NAMES.file;
  const subtype = (mime.split("/")[1] ?? "").replace(/^x-/, "");
  return `${KIND_NAMES[kind]}.${subtype}`;
}

function hostTitle(url: string): string {
  try {
    return new URL(url).hostname.replace(/^www\./, "");
  } catch {
    return "";
  }
}

interface TextPlan {
  title: string;
  lead: string | null;
  blocks: PlannedBlock[];
}

function planText(content: SharedContent): TextPlan {
  const s = content.text?.trim() ?? "";
  const given = content.url ? normaliseLink(content.url) : null;
  const found = findUrls(s);
  const link = given ?? (found.length === 1 ? (found[0]?.url ?? null) : null);
  let body = s;
  if (link !== null) {
    const match = found.find((entry) => entry.url === link);
    if (match) body = `${s.slice(0, match.start)} ${s.slice(match.end)}`.trim();
    else if (s === content.url?.trim()) body = "";
  }
  const lines = textLines(body);
  let title = titleFromLine(content.title ?? "");
  let lead: string | null = null;
  const paragraphs = (list: string[]): PlannedBlock[] =>
    list.map((text) => ({ type: "paragraph", text }));

  if (link !== null) {
    const only = lines.length === 1 ? (lines[0] as string) : null;
    const short = only !== null && only.length <= SHORT_LINE_MAX;
    if (title === "" && short) {
      title = titleFromLine(only);
      lead = only;
    }
    const blocks = short && title === titleFromLine(only) ? [] : paragraphs(lines);
    blocks.push({ type: "link", url: link });
    if (title === "") title = hostTitle(link);
    return { title, lead, blocks };
  }
  const first = lines[0];
  if (title === "" && lines.length >= 2 && first !== undefined && first.length <= TITLE_LINE_MAX) {
    title = titleFromLine(first);
    lead = first;
    return { title, lead, blocks: paragraphs(lines.slice(1)) };
  }
  return { title, lead, blocks: paragraphs(lines) };
}

/** Turns shared content into blocks and uploads; null when nothing at all would be captured. */
export function planSharedCapture(content: SharedContent, options: PlanOptions): SharedPlan | null {
  const { title, lead, blocks } = planText(content);
  const uploads: PlannedUpload[] = [];
  const tooLarge: TooLargeFile[] = [];
  let skipped = 0;
  for (const file of content.files ?? []) {
    if (!file.uri && !file.blob) continue;
    const { kind, mime } = sharedFileKind(file);
    const size = typeof file.size === "number" && file.size > 0 ? file.size : 0;
    const name = displayName(file, kind, mime);
    if (options.limits === null) {
      skipped++;
      continue;
    }
    const kindLimit = options.limits[kind];
    const limit = mime === SVG_MIME ? Math.min(kindLimit, SVG_MAX_BYTES) : kindLimit;
    if (size > limit) {
      skipped++;
      tooLarge.push({ name, limit });
      continue;
    }
    const mediaId = options.newId();
    uploads.push({
      mediaId,
      kind,
      uri: file.uri,
      ...(file.blob ? { blob: file.blob } : {}),
      mime,
      size,
      name,
    });
    blocks.push({ type: "media", kind, mediaId, name, mime, size });
  }
  if (blocks.length === 0 && title === "" && skipped === 0) return null;
  return { title, lead, blocks, uploads, skipped, tooLarge };
}

/** The capture plan of an inbox item: the shared plan with its lead line as the first paragraph. */
export function planInboxCapture(content: SharedContent, options: PlanOptions): InboxPlan | null {
  const plan = planSharedCapture(content, options);
  if (plan === null) return null;
  const hasLink = plan.blocks.some((block) => block.type === "link");
  const leadText =
    plan.lead ?? (!hasLink && (content.title?.trim() ?? "") !== "" ? plan.title : null);
  const blocks: PlannedBlock[] =
    leadText !== null ? [{ type: "paragraph", text: leadText }, ...plan.blocks] : plan.blocks;
  return { blocks, uploads: plan.uploads, skipped: plan.skipped, tooLarge: plan.tooLarge };
}

/** What to tell the user about files left out of a capture, or null when none were. */
export function skippedFilesMessage(result: {
  skipped: number;
  tooLarge: readonly TooLargeFile[];
}): string | null {
  const { skipped, tooLarge } = result;
  if (skipped <= 0) return null;
  if (tooLarge.length > 0) {
    const lead =
      tooLarge.length === 1
        ? `${(tooLarge[0] as TooLargeFile).name} is too large.`
        : `${tooLarge.length} files are too large.`;
    const smallest = Math.min(...tooLarge.map((entry) => entry.limit));
    const others = skipped - tooLarge.length;
    const tail =
      others <= 0
        ? ""
        : others === 1
          ? " One other file was not added."
          : ` ${others} other files were not added.`;
    return `${lead} Files up to ${formatBytes(smallest)}.${tail}`;
  }
  return skipped === 1
    ? "One file was not added. Media uploads are not set up on this server."
    : `${skipped} files were not added. Media uploads are not set up on this server.`;
}
