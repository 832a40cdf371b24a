import { toQR } from "./toQR";

const QUIET_ZONE = 4;

/** A QR code's size and a lookup of its modules. */
export function qrMatrix(text: string): { size: number; dark: (x: number, y: number) => boolean } {
  const modules = toQR(text);
  const size = Math.round(Math.sqrt(modules.length));
  return { size, dark: (x, y) => modules[y * size + x] === 1 };
}

/** The QR code of a text as an SVG document with a four-module quiet zone. */
export function qrSvg(text: string, colours: { light?: string; dark?: string } = {}): string {
  const { size, dark } = qrMatrix(text);
  const n = size + 2 * QUIET_ZONE;
  let path = "";
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++)
      if (dark(x, y)) path += `M${x + QUIET_ZONE} ${y + QUIET_ZONE}h1v1h-1z`;
  }
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${n} ${n}" shape-rendering="crispEdges">` +
    `<rect x="0" y="0" width="${n}" height="${n}" fill="${colours.light ?? "#ffffff"}"/>` +
    `<path fill="${colours.dark ?? "#000000"}" d="${path}"/></svg>`
  );
}

/** The QR code of a text as an SVG data URI, for an image source. */
export function qrDataUri(text: string): string {
  return `data:image/svg+xml;charset=utf-8,${encodeURIComponent(qrSvg(text))}`;
}
