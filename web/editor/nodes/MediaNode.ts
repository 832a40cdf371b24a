import type { ReactNode } from "react";
import {
  $getState,
  createState,
  DecoratorNode,
  $setState,
  type DOMExportOutput,
  type LexicalNode,
} from "lexical";
import { decorateMedia } from "./mediaDecorator";
import { mediaLabel } from "../media-rules/mediaText";
import { parseCutText, parseNonNegative } from "./stateParsers";

/** The four kinds of media block. */
export type MediaKind = "image" | "video" | "audio" | "file";

/** All saved fields of a media block. */
export interface MediaFields {
  mediaId: string;
  caption: string;
  width: number;
  name: string;
  mime: string;
  size: number;
  poster: string;
}

/** A stored media object's id: a lower-case UUID with dashes. */
export const MEDIA_ID_RE = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/;

const parseField = parseCutText(2000);

/** Id of the stored media object. */
export const mediaIdState = createState("mediaId", { parse: parseField });
/** Caption shown under the media. */
export const captionState = createState("caption", { parse: parseField });
/** Display width in percent of the column; 0 is the natural width. */
export const widthState = createState("width", { parse: parseNonNegative });
/** File name as it was added. */
export const nameState = createState("name", { parse: parseField });
/** MIME type. */
export const mimeState = createState("mime", { parse: parseField });
/** Size in bytes. */
export const sizeState = createState("size", { parse: parseNonNegative });
/** Media id of a video's poster image. */
export const posterState = createState("poster", { parse: parseField });

const FIELD_STATES = {
  mediaId: mediaIdState,
  caption: captionState,
  width: widthState,
  name: nameState,
  mime: mimeState,
  size: sizeState,
  poster: posterState,
} as const;

/** Holds a display width between 10 and 100 percent; anything not above 0 means natural. */
export function clampWidth(width: number): number {
  if (!Number.isFinite(width) || width <= 0) return 0;
  return Math.round(Math.min(100, Math.max(10, width)));
}

/** Base of the image, video, audio and file blocks: references and small fields only. */
export class MediaNode extends DecoratorNode<ReactNode> {
  override $config() {
    return this.config("pgw-media", {
      extends: DecoratorNode,
      stateConfigs: Object.values(FIELD_STATES).map((stateConfig) => ({
        flat: true,
        stateConfig,
      })),
    });
  }

  /** The kind drawn by this class. */
  getKind(): MediaKind {
    return "image";
  }

  override createDOM(): HTMLElement {
    const dom = document.createElement("div");
    dom.className = `pgw-media pgw-media-${this.getKind()}`;
    dom.setAttribute("data-media-kind", this.getKind());
    return dom;
  }

  override updateDOM(): false {
    return false;
  }

  override decorate(): ReactNode {
    return decorateMedia(this.getKind(), this.getKey());
  }

  override isInline(): false {
    return false;
  }

  static override importDOM(): null {
    return null;
  }

  override exportDOM(): DOMExportOutput {
    const paragraph = document.createElement("p");
    const fields = this.getFields();
    paragraph.textContent = mediaLabel(this.getKind(), fields.caption || fields.name);
    return { element: paragraph };
  }

  /** The stored media id. */
  getMediaId(): string {
    return $getState(this, mediaIdState);
  }

  /** The caption. */
  getCaption(): string {
    return $getState(this, captionState);
  }

  /** The display width in percent (0 = natural). */
  getWidth(): number {
    return $getState(this, widthState);
  }

  /** All seven fields. */
  getFields(): MediaFields {
    const latest = this.getLatest();
    return {
      mediaId: $getState(latest, mediaIdState),
      caption: $getState(latest, captionState),
      width: $getState(latest, widthState),
      name: $getState(latest, nameState),
      mime: $getState(latest, mimeState),
      size: $getState(latest, sizeState),
      poster: $getState(latest, posterState),
    };
  }

  /** Sets each given field; the width is clamped. */
  setFields(fields: Partial<MediaFields>): this {
    let node = this.getWritable();
    const entries = Object.entries(fields) as [keyof MediaFields, unknown][];
    for (const [key, value] of entries) {
      if (value === undefined || !(key in FIELD_STATES)) continue;
      const state = FIELD_STATES[key];
      const next = key === "width" ? clampWidth(value as number) : state.parse(value);
      node = $setState(node, state as typeof mediaIdState, next as string);
    }
    return node;
  }
}

/** An image block. */
export class ImageNode extends MediaNode {
  override $config() {
    return this.config("pgw-image", { extends: MediaNode });
  }

  override getKind(): MediaKind {
    return "image";
  }
}

/** A video block. */
export class VideoNode extends MediaNode {
  override $config() {
    return this.config("pgw-video", { extends: MediaNode });
  }

  override getKind(): MediaKind {
    return "video";
  }
}

/** An audio block. */
export class AudioNode extends MediaNode {
  override $config() {
    return this.config("pgw-audio", { extends: MediaNode });
  }

  override getKind(): MediaKind {
    return "audio";
  }
}

/** An attached-file block. */
export class FileNode extends MediaNode {
  override $config() {
    return this.config("pgw-file", { extends: MediaNode });
  }

  override getKind(): MediaKind {
    return "file";
  }
}

/** The four media classes, in registration order. */
export const MEDIA_NODES = [ImageNode, VideoNode, AudioNode, FileNode] as const;

/** Media node type to its kind. */
export const MEDIA_TYPES: Readonly<Record<string, MediaKind>> = {
  "pgw-image": "image",
  "pgw-video": "video",
  "pgw-audio": "audio",
  "pgw-file": "file",
};

/** A media block of the kind (any unknown kind gives an image) with the given fields. */
export function $createMediaNode(kind: string, fields: Partial<MediaFields> = {}): MediaNode {
  const node =
    kind === "video"
      ? new VideoNode()
      : kind === "audio"
        ? new AudioNode()
        : kind === "file"
          ? new FileNode()
          : new ImageNode();
  return node.setFields(fields);
}

/** True for an image, video, audio or file block. */
export function $isMediaNode(node: LexicalNode | null | undefined): node is MediaNode {
  return node instanceof MediaNode;
}
