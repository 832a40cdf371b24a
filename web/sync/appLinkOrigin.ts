import { getServerUrl } from "./serverSetting";

/** Where app links point: this page's own origin over http(s), else the server's web address. */
export function appLinkOrigin(
  location: { protocol: string; origin: string } = window.location,
): string {
  return /^https?:$/.test(location.protocol) ? location.origin : getServerUrl();
}
