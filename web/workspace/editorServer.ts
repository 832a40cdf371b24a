import type { HttpTransport } from "../sync/httpTransport";
import type { Unvalidated } from "../sync/unvalidated";

/** The few server requests the page editor makes on its own: link previews, image imports, embeds. */
export interface EditorServer {
  /** The server address that embedded players are loaded through. */
  baseUrl: string;
  linkPreview(url: string): Promise<Unvalidated>;
  importMediaUrl(body: { pageId: string; url: string; id: string }): Promise<Unvalidated>;
  /** The server's media configuration (uploads on or off, limits). */
  mediaConfig?(): Promise<Unvalidated>;
}

/** The editor's slice of the session's transport, so the rest of it stays out of components. */
export function editorServerOf(transport: HttpTransport): EditorServer {
  return {
    baseUrl: transport.baseUrl,
    linkPreview: (url) => transport.linkPreview(url),
    importMediaUrl: (body) => transport.importMediaUrl(body),
    mediaConfig: () => transport.mediaConfig(),
  };
}
