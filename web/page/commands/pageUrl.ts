import { appLinkOrigin } from "../../sync/appLinkOrigin";

/** The address of a page that opens it in the app, in a browser and from the desktop window alike. */
export function pageUrl(pageId: string): string {
  return `${appLinkOrigin()}/p/${encodeURIComponent(pageId)}`;
}
