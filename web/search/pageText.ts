import * as Y from "yjs";
import { pageRoot } from "../editor/page-doc/docShape";
import { gallerySearchText, mediaSearchText } from "../editor/media-rules/mediaText";
import { MEDIA_ID_RE } from "../editor/nodes/MediaNode";

/** Characters kept of a media block's caption and of its name. */
export const MEDIA_FIELD_CHARS = 2000;

const MEDIA_TYPES = new Set(["pgw-image", "pgw-video", "pgw-audio", "pgw-file"]);
const GALLERY_TYPE = "pgw-gallery";
const INLINE_TYPES = new Set(["link", "autolink"]);

type Part =
  | { kind: "text"; text: string }
  | { kind: "element"; text: string; inline: boolean }
  | { kind: "media"; text: string };

function typeOf(shared: Y.XmlText | Y.XmlElement | Y.Map<unknown>): unknown {
  return shared instanceof Y.Map ? shared.get("__type") : shared.getAttribute("__type");
}

// The binding keeps a node's state as a shared map; older writers stored a plain object.
function stateOf(element: Y.XmlElement): Record<string, unknown> {
  const state: unknown = element.getAttribute("__state");
  if (state instanceof Y.Map) return state.toJSON() as Record<string, unknown>;
  return typeof state === "object" && state !== null ? (state as Record<string, unknown>) : {};
}

function text(value: unknown): string {
  return typeof value === "string" ? value : "";
}

function galleryImages(element: Y.XmlElement): { mediaId?: unknown; caption?: string }[] {
  const images = stateOf(element).images;
  if (!Array.isArray(images)) return [];
  return images
    .filter((image): image is Record<string, unknown> => typeof image === "object" && !!image)
    .map((image) => ({ mediaId: image.mediaId, caption: text(image.caption) }));
}

function blockPart(element: Y.XmlElement, type: string): Part {
  if (MEDIA_TYPES.has(type)) {
    const state = stateOf(element);
    return {
      kind: "media",
      text: mediaSearchText({
        caption: text(state.caption).slice(0, MEDIA_FIELD_CHARS),
        name: text(state.name).slice(0, MEDIA_FIELD_CHARS),
      }),
    };
  }
  if (type === GALLERY_TYPE)
    return { kind: "media", text: gallerySearchText(galleryImages(element)) };
  if (type === "horizontalrule") return { kind: "text", text: "\n" };
  return { kind: "text", text: "" };
}

function isSeparated(part: Part): boolean {
  return (part.kind === "element" && !part.inline) || (part.kind === "media" && part.text !== "");
}

/** The plain text of one element of a page document: blocks apart by blank lines. */
export function elementText(element: Y.XmlText): string {
  const parts: Part[] = [];
  let open: { kind: "text"; text: string } | null = null;
  for (const op of element.toDelta() as { insert: unknown }[]) {
    const value = op.insert;
    if (typeof value === "string") {
      if (open) open.text += value;
      continue;
    }
    if (!(value instanceof Y.XmlText || value instanceof Y.XmlElement || value instanceof Y.Map))
      continue;
    const type = typeOf(value);
    if (value instanceof Y.Map) {
      if (type === "linebreak") {
        parts.push({ kind: "text", text: "\n" });
        open = null;
      } else if (typeof type === "string") {
        open = { kind: "text", text: "" };
        parts.push(open);
      } else open = null;
      continue;
    }
    if (typeof type !== "string") continue;
    open = null;
    if (value instanceof Y.XmlText)
      parts.push({ kind: "element", text: elementText(value), inline: INLINE_TYPES.has(type) });
    else parts.push(blockPart(value, type));
  }
  return parts
    .map((part, index) =>
      index < parts.length - 1 && isSeparated(part) ? part.text + "\n\n" : part.text,
    )
    .join("");
}

/** The plain text of a page document, walked straight from its shared structure. */
export function pageDocText(doc: Y.Doc): string {
  return elementText(pageRoot(doc));
}

function collectMediaIds(element: Y.XmlText, ids: Set<string>): void {
  const keep = (value: unknown) => {
    if (typeof value === "string" && MEDIA_ID_RE.test(value)) ids.add(value);
  };
  for (const op of element.toDelta() as { insert: unknown }[]) {
    const value = op.insert;
    if (value instanceof Y.XmlText) collectMediaIds(value, ids);
    if (!(value instanceof Y.XmlElement)) continue;
    const type = value.getAttribute("__type");
    if (typeof type === "string" && MEDIA_TYPES.has(type)) {
      const state = stateOf(value);
      keep(state.mediaId);
      keep(state.poster);
    } else if (type === GALLERY_TYPE) {
      for (const image of galleryImages(value)) keep(image.mediaId);
    }
  }
}

/** Every well-formed media id a page document refers to: media, posters and gallery images. */
export function pageDocMediaIds(doc: Y.Doc): Set<string> {
  const ids = new Set<string>();
  collectMediaIds(pageRoot(doc), ids);
  return ids;
}
