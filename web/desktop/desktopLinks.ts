/** The scheme of the desktop program's own links. */
export const APP_SCHEME = "pagewell:";

const PAGE_PATH = /^\/p\/([0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12})\/?$/i;

function parse(text: string, base?: string): URL | null {
  try {
    return new URL(text.trim(), base);
  } catch {
    return null;
  }
}

// The path a link names in this app: a pagewell: link's host is its first segment, so that
// "pagewell://p/<id>" reads as "/p/<id>"; a web link counts only on the server's own origin.
function appPath(text: string, serverUrl: string): string | null {
  const url = parse(text);
  if (!url) return null;
  if (url.protocol === APP_SCHEME) return url.host ? `/${url.host}${url.pathname}` : url.pathname;
  const server = parse(serverUrl);
  if (!server || !/^https?:$/.test(server.protocol)) return null;
  return url.origin === server.origin ? url.pathname : null;
}

/** The page a link opens, in lower case: only a "/p/<UUID>" path of this app; else null. */
export function pageIdFromUrl(text: string, serverUrl: string): string | null {
  const path = appPath(text, serverUrl);
  const match = path === null ? null : PAGE_PATH.exec(path);
  return match?.[1]?.toLowerCase() ?? null;
}

/** Whether a link of this app asks for a quick note ("/new"). */
export function isQuickNoteUrl(text: string, serverUrl: string): boolean {
  const path = appPath(text, serverUrl);
  return path === "/new" || path === "/new/";
}

/** Whether a link belongs to the system's browser or mail program. */
export function isExternalUrl(text: string): boolean {
  const url = parse(text);
  return url !== null && ["http:", "https:", "mailto:"].includes(url.protocol);
}

/** The absolute address of a link's href, resolved against the page; null when it is not one. */
export function absoluteHref(href: string, base: string): string | null {
  return parse(href, base)?.href ?? null;
}
