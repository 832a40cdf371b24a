import { GALLERY_MAX } from "../../editor/nodes/GalleryNode";
import type { ImportBlock, ImportMediaFields } from "../../editor/import/importBlocks";
import type {
  ImportRemoteImage,
  ImportUpload,
  RemoteTarget,
} from "../../editor/import/importMediaJob";
import {
  DEFAULT_MAX_BYTES,
  SVG_MAX_BYTES,
  SVG_MIME,
  guessMime,
  isBlockedInline,
  mediaKindOf,
} from "../../editor/media-rules/mediaTypes";
import { IMAGE_FILE, type ArchiveMedia } from "../reading/readZip";

/** The web address the notes export's built-in covers are relative to. */
export const NOTION_WEB_ADDRESS = "https://www.notion.so";

/** The server's media limits, as the import uses them. */
export interface ImportMediaOptions {
  maxBytes: number;
  limits: Record<string, number>;
}

/** A planned upload, with its size. */
export interface PlannedUpload extends ImportUpload {
  path: string;
  size: number;
}

/** A file that was not uploaded, and why. */
export type SkippedFile =
  | { name: string; reason: "empty" | "blocked" }
  | { name: string; reason: "too-large"; limit: number };

type Resolved =
  | { type: "remote"; url: string }
  | { type: "missing"; key: string }
  | { type: "upload"; upload: PlannedUpload }
  | { type: "skipped" };

/** Segments joined with "/": empty and "." dropped, ".." removing the one before, never above the top. */
export function joinPath(folder: string, path: string): string {
  const parts: string[] = [];
  for (const segment of `${folder}/${path}`.split("/")) {
    if (segment === "" || segment === ".") continue;
    if (segment === "..") parts.pop();
    else parts.push(segment);
  }
  return parts.join("/");
}

/** A fetchable address for a source, or null when it is not on the web. */
export function remoteUrl(source: string): string | null {
  const trimmed = source.trim();
  if (trimmed.startsWith("//")) return `https:${trimmed}`;
  if (trimmed.startsWith("/images/page-cover/")) return `${NOTION_WEB_ADDRESS}${trimmed}`;
  return /^https?:\/\//i.test(trimmed) ? trimmed : null;
}

function decodedPath(source: string): string | null {
  const path = source.split(/[?#]/, 1)[0] ?? "";
  try {
    return decodeURIComponent(path);
  } catch {
    return null;
  }
}

const MEDIA_REF_RE =
  /^media:(image|video|audio|file)\/([0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12})$/;

const labelParagraph = (label: string | undefined): ImportBlock[] =>
  label ? [{ type: "paragraph", text: { runs: [{ text: label, format: 0 }] } }] : [];

const linkParagraph = (url: string, text: string): ImportBlock => ({
  type: "paragraph",
  text: { runs: [{ text: text || url, format: 0, href: url }] },
});

/** Decides, for every media reference of an import, what becomes of it. */
export class MediaPlanner {
  readonly remote = new Map<string, ImportRemoteImage>();
  readonly skipped = new Map<string, SkippedFile>();
  readonly missingImages = new Set<string>();
  readonly imageLinks = new Set<string>();
  /** Keeps references to media the server already holds ("media:<kind>/<id>"), as own exports make. */
  keepMediaRefs = false;
  private readonly uploads = new Map<string, PlannedUpload>();
  private readonly used = new Set<string>();

  constructor(
    private readonly files: ReadonlyMap<string, ArchiveMedia>,
    private readonly options: ImportMediaOptions | null,
    private readonly newId: () => string = () => crypto.randomUUID(),
  ) {}

  get enabled(): boolean {
    return this.options !== null;
  }

  /** Uploads some block, cover or icon uses. */
  placedUploads(): PlannedUpload[] {
    return [...this.uploads.values()].filter((upload) => this.used.has(upload.id));
  }

  /** Images and files of the import that will not appear in any page. */
  notImported(): { images: number; files: number } {
    let images = 0;
    let files = 0;
    for (const path of this.files.keys()) {
      const upload = this.uploads.get(path);
      if ((upload && this.used.has(upload.id)) || this.skipped.has(path)) continue;
      if (IMAGE_FILE.test(path)) images += 1;
      else files += 1;
    }
    for (const key of this.missingImages) if (!this.files.has(key)) images += 1;
    return { images, files };
  }

  private resolve(folder: string, source: string): Resolved {
    const url = remoteUrl(source);
    if (url) return { type: "remote", url };
    if (/^[a-z][a-z0-9+.-]*:/i.test(source.trim())) return { type: "missing", key: source };
    const decoded = decodedPath(source);
    const candidates = [
      decoded === null ? null : joinPath(folder, decoded),
      joinPath(folder, source),
    ];
    const path = candidates.find((candidate) => candidate !== null && this.files.has(candidate));
    const file = path ? this.files.get(path) : undefined;
    if (!path || !file || !this.options)
      return { type: "missing", key: candidates[0] ?? (candidates[1] as string) };
    const planned = this.uploads.get(path);
    if (planned) return { type: "upload", upload: planned };
    if (this.skipped.has(path)) return { type: "skipped" };
    const name = path.slice(path.lastIndexOf("/") + 1);
    const mime = guessMime(name);
    const kind = mediaKindOf(mime) ?? "file";
    let limit = this.options.limits[kind] ?? this.options.maxBytes ?? DEFAULT_MAX_BYTES;
    if (mime === SVG_MIME) limit = Math.min(limit, SVG_MAX_BYTES);
    let skip: SkippedFile | null = null;
    if (file.size === 0) skip = { name, reason: "empty" };
    else if (file.size > limit) skip = { name, reason: "too-large", limit };
    else if (isBlockedInline(mime)) skip = { name, reason: "blocked" };
    if (skip) {
      this.skipped.set(path, skip);
      return { type: "skipped" };
    }
    const upload: PlannedUpload = {
      id: this.newId(),
      pageId: "",
      path,
      filename: name,
      mime,
      kind,
      size: file.size,
      // The archive declared the size; the bytes really inflated are held to the same limit.
      read: async () => file.extract(limit),
    };
    this.uploads.set(path, upload);
    return { type: "upload", upload };
  }

  private planRemote(url: string, pageId: string, target: RemoteTarget): void {
    const known = this.remote.get(url);
    if (known) known.targets.push(target);
    else this.remote.set(url, { id: this.newId(), pageId, url, targets: [target] });
  }

  private use(upload: PlannedUpload, pageId: string): void {
    if (!upload.pageId) upload.pageId = pageId;
    this.used.add(upload.id);
  }

  private media(
    block: Extract<ImportBlock, { type: "media" }>,
    pageId: string,
    folder: string,
    place: boolean,
  ): ImportBlock[] {
    const isImage = block.label === undefined;
    const held = this.keepMediaRefs ? MEDIA_REF_RE.exec(block.src.trim()) : null;
    if (held && place) {
      const [, kind, mediaId] = held as unknown as [string, string, string];
      return [
        {
          type: "media-node",
          kind,
          fields: { mediaId, caption: block.caption, name: block.label ?? "", mime: "", size: 0 },
        },
      ];
    }
    const resolved = this.resolve(folder, block.src);
    switch (resolved.type) {
      case "remote":
        if (!isImage) return [linkParagraph(resolved.url, block.label ?? "")];
        if (place && this.enabled) {
          this.planRemote(resolved.url, pageId, { type: "block", pageId, caption: block.caption });
        } else this.imageLinks.add(resolved.url);
        return [linkParagraph(resolved.url, block.caption)];
      case "upload": {
        if (!place) return labelParagraph(block.label);
        this.use(resolved.upload, pageId);
        const { upload } = resolved;
        return [
          {
            type: "media-node",
            kind: upload.kind,
            fields: {
              mediaId: upload.id,
              caption: block.caption,
              name: upload.filename,
              mime: upload.mime,
              size: upload.size,
            },
          },
        ];
      }
      case "skipped":
        return labelParagraph(block.label);
      case "missing":
        if (isImage) this.missingImages.add(resolved.key);
        return labelParagraph(block.label);
    }
  }

  private gallery(
    block: Extract<ImportBlock, { type: "gallery" }>,
    pageId: string,
    folder: string,
    place: boolean,
  ): ImportBlock[] {
    if (!place) {
      return block.items.flatMap((item) =>
        this.media({ type: "media", ...item }, pageId, folder, false),
      );
    }
    const entries: { caption: string; fields: ImportMediaFields }[] = [];
    const others: ImportBlock[] = [];
    for (const item of block.items) {
      const held = this.keepMediaRefs ? MEDIA_REF_RE.exec(item.src.trim()) : null;
      if (held?.[1] === "image") {
        const fields = {
          mediaId: held[2] as string,
          caption: item.caption,
          name: "",
          mime: "",
          size: 0,
        };
        entries.push({ caption: item.caption, fields });
        continue;
      }
      const resolved = this.resolve(folder, item.src);
      if (resolved.type === "upload" && resolved.upload.kind === "image") {
        this.use(resolved.upload, pageId);
        const { upload } = resolved;
        const fields = {
          mediaId: upload.id,
          caption: item.caption,
          name: upload.filename,
          mime: upload.mime,
          size: upload.size,
        };
        entries.push({ caption: item.caption, fields });
      } else if (resolved.type !== "skipped") {
        others.push(...this.media({ type: "media", ...item }, pageId, folder, true));
      }
    }
    const groups: ImportBlock[] = [];
    for (let start = 0; start < entries.length; start += GALLERY_MAX) {
      const group = entries.slice(start, start + GALLERY_MAX);
      if (group.length === 1) {
        groups.push({
          type: "media-node",
          kind: "image",
          fields: (group[0] as (typeof entries)[number]).fields,
        });
      } else {
        groups.push({
          type: "gallery-node",
          images: group.map(({ fields, caption }) =>
            caption ? { mediaId: fields.mediaId, caption } : { mediaId: fields.mediaId },
          ),
        });
      }
    }
    return [...groups, ...others];
  }

  /** The blocks with their media resolved; inside callouts and lists media stay text. */
  resolveBlocks(
    blocks: readonly ImportBlock[],
    pageId: string,
    folder: string,
    place = true,
  ): ImportBlock[] {
    return blocks.flatMap((block): ImportBlock[] => {
      switch (block.type) {
        case "media":
          return this.media(block, pageId, folder, place);
        case "gallery":
          return this.gallery(block, pageId, folder, place);
        case "toggle":
          return [
            { ...block, children: this.resolveBlocks(block.children, pageId, folder, place) },
          ];
        case "callout":
          return [
            { ...block, children: this.resolveBlocks(block.children, pageId, folder, false) },
          ];
        case "list":
          return [
            {
              ...block,
              items: block.items.map((item) => ({
                ...item,
                children: this.resolveBlocks(item.children, pageId, folder, false),
              })),
            },
          ];
        default:
          return [block];
      }
    });
  }

  /** A page cover: an uploaded image's id with the offset, or a planned fetch. */
  cover(
    source: string,
    offset: number,
    pageId: string,
    folder: string,
  ): { mediaId: string; offset: number } | null {
    const resolved = this.resolve(folder, source);
    if (resolved.type === "upload" && resolved.upload.kind === "image") {
      this.use(resolved.upload, pageId);
      return { mediaId: resolved.upload.id, offset };
    }
    if (resolved.type === "remote" && this.enabled)
      this.planRemote(resolved.url, pageId, { type: "cover", pageId, offset });
    return null;
  }

  /** A page's icon image: an uploaded image's id, or a planned fetch. */
  icon(source: string, pageId: string, folder: string): string | null {
    const resolved = this.resolve(folder, source);
    if (resolved.type === "upload" && resolved.upload.kind === "image") {
      this.use(resolved.upload, pageId);
      return resolved.upload.id;
    }
    if (resolved.type === "remote" && this.enabled)
      this.planRemote(resolved.url, pageId, { type: "icon", pageId });
    return null;
  }
}
