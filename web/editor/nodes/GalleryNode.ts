import type { ReactNode } from "react";
import {
  createState,
  DecoratorNode,
  $getState,
  $setState,
  type DOMExportOutput,
  type LexicalNode,
} from "lexical";
import { decorateMedia } from "./mediaDecorator";

/** One image of a gallery. */
export interface GalleryImage {
  mediaId: string;
  caption?: string;
}

/** The most images one gallery holds. */
export const GALLERY_MAX = 9;

/** Reads any stored value as a list of at most nine valid gallery images. */
export function parseGalleryImages(value: unknown): GalleryImage[] {
  if (!Array.isArray(value)) return [];
  const images: GalleryImage[] = [];
  for (const entry of value) {
    if (images.length === GALLERY_MAX) break;
    if (typeof entry !== "object" || entry === null) continue;
    const { mediaId, caption } = entry as Record<string, unknown>;
    if (typeof mediaId !== "string") continue;
    const image: GalleryImage = { mediaId: mediaId.slice(0, 64) };
    if (typeof caption === "string" && caption !== "") image.caption = caption.slice(0, 500);
    images.push(image);
  }
  return images;
}

const imagesState = createState("images", {
  parse: parseGalleryImages,
  // An empty gallery still writes its list, so no value is ever left out as the default.
  isEqual: () => false,
});

/** A block of up to nine images shown together. */
export class GalleryNode extends DecoratorNode<ReactNode> {
  override $config() {
    return this.config("pgw-gallery", {
      extends: DecoratorNode,
      stateConfigs: [{ flat: true, stateConfig: imagesState }],
    });
  }

  override createDOM(): HTMLElement {
    const dom = document.createElement("div");
    dom.className = "pgw-media pgw-media-gallery";
    dom.setAttribute("data-media-kind", "gallery");
    return dom;
  }

  override updateDOM(): false {
    return false;
  }

  override decorate(): ReactNode {
    return decorateMedia("gallery", this.getKey());
  }

  override isInline(): false {
    return false;
  }

  static override importDOM(): null {
    return null;
  }

  override exportDOM(): DOMExportOutput {
    const paragraph = document.createElement("p");
    paragraph.textContent = `[Gallery: ${this.getImages().length} images]`;
    return { element: paragraph };
  }

  /** The gallery's images. */
  getImages(): GalleryImage[] {
    return $getState(this, imagesState);
  }

  /** Replaces the images, keeping the first nine valid ones. */
  setImages(images: readonly GalleryImage[]): this {
    return $setState(this, imagesState, parseGalleryImages(images));
  }
}

/** A new gallery of the images. */
export function $createGalleryNode(images: readonly GalleryImage[] = []): GalleryNode {
  return new GalleryNode().setImages(images);
}

/** True for a gallery. */
export function $isGalleryNode(node: LexicalNode | null | undefined): node is GalleryNode {
  return node instanceof GalleryNode;
}
