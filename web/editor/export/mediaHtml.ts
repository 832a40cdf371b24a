import { formatBytes } from "../media-rules/mediaTypes";
import { mediaLabel } from "../media-rules/mediaText";
import type { MediaFields } from "../nodes/MediaNode";
import { escapeHtml } from "./escapeHtml";
import type { ExportOptions } from "./exportOptions";
import { safeMediaAddress } from "./safeAddresses";

function addressOf(kind: string, mediaId: string, options: ExportOptions): string | null {
  if (!mediaId || !options.mediaUrl) return null;
  const url = options.mediaUrl(kind, mediaId);
  return url ? safeMediaAddress(url) : null;
}

/** The HTML of one media object, or a "missing" paragraph when it has no usable address. */
export function mediaHtml(
  kind: string,
  fields: Partial<MediaFields>,
  options: ExportOptions,
): string {
  const caption = fields.caption ?? "";
  const name = fields.name ?? "";
  const src = addressOf(kind, fields.mediaId ?? "", options);
  if (src === null) {
    return `<p class="media-missing">${escapeHtml(mediaLabel(kind, caption || name))}</p>`;
  }
  const source = escapeHtml(src);
  const width = fields.width ? ` style="width:${Math.round(fields.width)}%"` : "";
  const figcaption = caption ? `<figcaption dir="auto">${escapeHtml(caption)}</figcaption>` : "";
  switch (kind) {
    case "image":
      return `<figure class="media media-image"><img src="${source}" alt="${escapeHtml(caption)}" loading="lazy"${width}>${figcaption}</figure>`;
    case "video": {
      const poster = addressOf("image", fields.poster ?? "", options);
      const posterAttr = poster === null ? "" : ` poster="${escapeHtml(poster)}"`;
      return `<figure class="media media-video"><video src="${source}" controls preload="metadata" playsinline${posterAttr}${width}></video>${figcaption}</figure>`;
    }
    case "audio":
      return `<figure class="media media-audio"><audio src="${source}" controls preload="metadata"></audio>${figcaption}</figure>`;
    default: {
      const download = escapeHtml(`${src}${src.includes("?") ? "&" : "?"}download=1`);
      const size = fields.size
        ? ` <span class="media-size">${formatBytes(fields.size)}</span>`
        : "";
      return `<p class="media media-file"><a href="${download}" download>${escapeHtml(name || caption || "File")}</a>${size}</p>`;
    }
  }
}
