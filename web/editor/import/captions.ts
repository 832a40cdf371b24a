/** The last path part of an address, without query or fragment, decoded when it can be. */
export function fileNameOf(address: string): string {
  const path = address.split(/[?#]/, 1)[0] ?? "";
  const last = path.slice(path.lastIndexOf("/") + 1);
  try {
    return decodeURIComponent(last);
  } catch {
    return last;
  }
}

/** An image's alt text as its caption, or empty when it only repeats the file name. */
export function imageCaption(alt: string, src: string): string {
  const caption = alt.replace(/\s+/g, " ").trim();
  if (!caption) return "";
  const name = fileNameOf(src);
  const dot = name.lastIndexOf(".");
  const stem = dot > 0 ? name.slice(0, dot) : name;
  return caption === name || caption === stem ? "" : caption;
}
