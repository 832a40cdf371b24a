/**
 * Builds a link into the web client from a client-supplied callback. Only paths on the server's
 * own web origin are kept, so a mail can never carry a link to another site.
 */
export function webLink(
  publicUrl: string,
  callback: string | null | undefined,
  fallbackPath: string,
  token: string,
): string {
  let target = new URL(fallbackPath, publicUrl);
  if (callback) {
    try {
      const resolved = new URL(callback, publicUrl);
      if (resolved.origin === new URL(publicUrl).origin) target = resolved;
    } catch {
      // An unparsable callback falls back to the default page.
    }
  }
  target.hash = "";
  target.searchParams.delete("error");
  target.searchParams.set("token", token);
  return target.toString();
}
