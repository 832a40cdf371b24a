/** The kind of app a user agent names: web, ios, android, mac or other. */
export type ClientPlatform = "web" | "ios" | "android" | "mac" | "other";

/** The platform and app version a user agent names; browsers carry no app version. */
export function clientOfUserAgent(userAgent: string | null | undefined): {
  platform: ClientPlatform;
  version: string | null;
} {
  const agent = userAgent ?? "";
  const app = /Pagewell\/(\d+(?:\.\d+){0,3})/.exec(agent);
  if (app) {
    const version = app[1] ?? null;
    if (/iPhone|iPad|iOS/.test(agent)) return { platform: "ios", version };
    if (/Android/.test(agent)) return { platform: "android", version };
    if (/Macintosh|Mac OS X/.test(agent)) return { platform: "mac", version };
    return { platform: "other", version };
  }
  if (/^Mozilla\//.test(agent)) return { platform: "web", version: null };
  return { platform: "other", version: null };
}
