/** Text forms of media blocks: labels, Markdown references and searchable text. */
import { foldSpaces } from "../nodes/stateParsers";

const KIND_WORDS: Readonly<Record<string, string>> = {
  image: "Image",
  video: "Video",
  audio: "Audio",
  file: "File",
};

/** "[Image]" or "[Image: text]" for a media kind. */
export function mediaLabel(kind: string, text?: string): string {
  const word = KIND_WORDS[kind] ?? "File";
  return text ? `[${word}: ${text}]` : `[${word}]`;
}

/** The Markdown reference of a media block: ![caption](media:kind/id "name"). */
export function mediaMarkdown(kind: string, mediaId: string, caption: string, name = ""): string {
  // A renderer that allows HTML may copy a tag in the alt text into the page as it stands, so
  // "<" (and "&", to read back exactly) are written as references; the id is only ever written
  // as the id characters it may hold, whatever a peer stored.
  const alt = caption
    .replace(/[[\]\r\n]/g, " ")
    .trim()
    .replace(/&/g, "&amp;")
    .replace(/</g, "&lt;");
  const title = foldSpaces(name.replace(/["\r\n]/g, " "));
  const id = mediaId.replace(/[^0-9A-Za-z-]/g, "");
  return `![${alt}](media:${kind}/${id}${title ? ` "${title}"` : ""})`;
}

/** One media reference: alt text, kind, media id and an optional quoted name. */
export const MEDIA_REF_SOURCE = String.raw`!\[([^\]\r\n]*)\]\(media:(image|video|audio|file)\/([0-9a-f-]{36})(?: "([^"\r\n]*)")?\)`;

/** A whole line that is one media reference, optionally followed by white space. */
export const MEDIA_MARKDOWN_RE = new RegExp(`^${MEDIA_REF_SOURCE}\\s*$`);

const IMAGE_REF_SOURCE = String.raw`!\[[^\]\r\n]*\]\(media:image\/[0-9a-f-]{36}(?: "[^"\r\n]*")?\)`;

/** A whole line of two or more image references separated only by spaces and tabs. */
export const GALLERY_MARKDOWN_RE = new RegExp(
  `^${IMAGE_REF_SOURCE}(?:[ \\t]*${IMAGE_REF_SOURCE})+[ \\t]*$`,
);

/** One media reference found in a text. */
export interface MediaRef {
  kind: "image" | "video" | "audio" | "file";
  mediaId: string;
  caption: string;
  name: string;
}

/** Every media reference in a text, in order. */
export function parseMediaRefs(text: string): MediaRef[] {
  const refs: MediaRef[] = [];
  for (const match of text.matchAll(new RegExp(MEDIA_REF_SOURCE, "g"))) {
    refs.push({
      kind: match[2] as MediaRef["kind"],
      mediaId: match[3] as string,
      caption: (match[1] ?? "").trim().replace(/&lt;/g, "<").replace(/&amp;/g, "&"),
      name: (match[4] ?? "").trim(),
    });
  }
  return refs;
}

/** Caption and file name of a media block, folded, without repeats or blanks. */
export function mediaSearchText(fields: { caption?: string; name?: string }): string {
  const caption = foldSpaces(fields.caption ?? "");
  const name = foldSpaces(fields.name ?? "");
  return [caption, name === caption ? "" : name].filter((part) => part !== "").join(" ");
}

/** The non-empty captions of a gallery, one a line. */
export function gallerySearchText(images: readonly { caption?: string }[]): string {
  return images
    .map((image) => foldSpaces(image.caption ?? ""))
    .filter((caption) => caption !== "")
    .join("\n");
}
