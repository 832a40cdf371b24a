/** Address rules that decide which links and media sources may leave the app in an export. */

const LINK_SCHEME_RE = /^(?:https?:|mailto:|tel:)/i;
const MEDIA_ADDRESS_RE = /^(?:https?:\/\/|\/(?!\/)|(?:\.\.\/)*media\/[^:]*$)/i;

/** The address when it is safe to write as a link (http, https, mailto, tel or an in-app page), else null. */
export function safeLinkAddress(url: string): string | null {
  return LINK_SCHEME_RE.test(url) || url.startsWith("/p/") ? url : null;
}

/** The address when it is safe to load media from (http(s), a rooted path or a relative media path), else null. */
export function safeMediaAddress(url: string): string | null {
  return MEDIA_ADDRESS_RE.test(url) ? url : null;
}
