import type { SharedContent, SharedFile } from "./sharedContent";

/** A file as a clipboard or a paste hands it over. */
export interface ClipboardFile {
  uri?: string | null;
  blob?: Blob | null;
  mime?: string | null;
  name?: string | null;
  size?: number | null;
}

/** What a clipboard held: files, text, a link. */
export interface ClipboardContent {
  text?: string | null;
  url?: string | null;
  files?: readonly ClipboardFile[];
}

/** The name of a pasted picture: "Pasted image.png", "Pasted image.jpg". */
export function pastedImageName(mime: string): string {
  const subtype = (mime.split("/")[1] ?? "png")
    .replace(/^x-/, "")
    .replace(/^jpeg$/, "jpg")
    .replace(/[^a-z0-9]/gi, "");
  return `Pasted image.${subtype || "png"}`;
}

/** The first address of a "text/uri-list": its first line that is not blank or a comment. */
export function firstUriListEntry(text: string): string | null {
  for (const line of text.split(/\r?\n/)) {
    const entry = line.trim();
    if (entry !== "" && !entry.startsWith("#")) return entry;
  }
  return null;
}

const isImage = (file: ClipboardFile) => (file.mime ?? "").toLowerCase().startsWith("image/");

function sharedFile(file: ClipboardFile): SharedFile {
  const mime = file.mime ?? null;
  const size = typeof file.size === "number" ? file.size : (file.blob?.size ?? null);
  return {
    uri: file.uri ?? "",
    ...(file.blob ? { blob: file.blob } : {}),
    mime,
    name: file.name ?? (mime && isImage(file) ? pastedImageName(mime) : null),
    size,
  };
}

/**
 * What a clipboard gives the inbox: its files alone when it has any (pictures first), else its
 * link when the text is that link, else its text. Text is only ever taken as plain text.
 */
export function sharedContentFromClipboard(content: ClipboardContent): SharedContent | null {
  const files = (content.files ?? []).filter((file) => file.uri || file.blob);
  if (files.length > 0)
    return {
      files: [...files.filter(isImage), ...files.filter((f) => !isImage(f))].map(sharedFile),
    };
  const text = content.text?.trim() || null;
  const url = content.url?.trim() || null;
  if (url && (!text || text === url)) return { url };
  if (text) return { text };
  return null;
}

function readType(data: DataTransfer, type: string): string | null {
  try {
    return data.getData(type) || null;
  } catch {
    return null;
  }
}

/** The content of a paste event, or null when it holds nothing to capture. */
export function clipboardFromDataTransfer(data: DataTransfer): ClipboardContent | null {
  const files = Array.from(data.files ?? []).map((file) => ({
    blob: file,
    mime: file.type || null,
    name: file.name || null,
    size: file.size,
  }));
  const uriList = readType(data, "text/uri-list");
  const content: ClipboardContent = {
    text: readType(data, "text/plain"),
    url: uriList === null ? null : firstUriListEntry(uriList),
    files,
  };
  return sharedContentFromClipboard(content) ? content : null;
}

/** The clipboard's content, or why it could not be read. */
export type ClipboardRead =
  | { ok: true; content: ClipboardContent; release: (kept: readonly string[]) => void }
  | { ok: false; reason: "unsupported" | "denied" };

type ClipboardReader = Partial<Pick<Clipboard, "read" | "readText">>;

const noRelease = () => {};

/**
 * Reads the clipboard: pictures as files, else plain text and the first link. Any failure to read
 * the items counts as a refusal, since browsers report a missing permission in several ways.
 */
export async function readClipboard(
  clipboard: ClipboardReader | undefined = globalThis.navigator?.clipboard,
): Promise<ClipboardRead> {
  if (!clipboard || (!clipboard.read && !clipboard.readText))
    return { ok: false, reason: "unsupported" };
  if (clipboard.read) {
    try {
      const files: ClipboardFile[] = [];
      let text: string | null = null;
      let url: string | null = null;
      for (const item of await clipboard.read()) {
        const image = item.types.find((type) => type.startsWith("image/"));
        if (image) {
          const blob = await item.getType(image);
          files.push({ blob, mime: image, name: pastedImageName(image), size: blob.size });
          continue;
        }
        if (text === null && item.types.includes("text/plain"))
          text = await (await item.getType("text/plain")).text();
        if (url === null && item.types.includes("text/uri-list"))
          url = firstUriListEntry(await (await item.getType("text/uri-list")).text());
      }
      return { ok: true, content: { files, text, url }, release: noRelease };
    } catch {
      return { ok: false, reason: "denied" };
    }
  }
  try {
    const text = await (clipboard.readText as () => Promise<string>)();
    return { ok: true, content: { text }, release: noRelease };
  } catch {
    return { ok: false, reason: "denied" };
  }
}
