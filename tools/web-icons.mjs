// Draws the web client's bitmap icons from web/public/favicon.svg, the one drawing they all come
// from, with the Chromium the end-to-end tests use: run `node tools/web-icons.mjs` after changing
// the drawing and commit what it writes. Generating them here, not at build time, keeps the build
// free of an image converter.
import { Buffer } from "node:buffer";
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";
import process from "node:process";
import { fileURLToPath } from "node:url";

const root = path.dirname(path.dirname(fileURLToPath(import.meta.url)));
const publicDir = path.join(root, "web", "public");
const { chromium } = createRequire(path.join(root, "e2e", "package.json"))("playwright-core");

const drawing = fs.readFileSync(path.join(publicDir, "favicon.svg"), "utf8");
// Home screens and launchers cut their own shape out of the square, so those icons fill it; a
// maskable icon keeps the mark inside the middle 80 %, which this mark already does.
const square = drawing.replace(/ rx="[^"]*"/, "");

const PNGS = [
  { file: "icon-192.png", size: 192, svg: drawing },
  { file: "icon-512.png", size: 512, svg: drawing },
  { file: "icon-maskable-512.png", size: 512, svg: square },
  { file: "apple-touch-icon.png", size: 180, svg: square },
];
const ICO_SIZES = [16, 32, 48];

/** An ICO file holding PNG images, which every browser that reads ICO files takes. */
function ico(images) {
  const header = Buffer.alloc(6 + 16 * images.length);
  header.writeUInt16LE(0, 0);
  header.writeUInt16LE(1, 2);
  header.writeUInt16LE(images.length, 4);
  let offset = header.length;
  images.forEach(({ size, png }, i) => {
    const entry = 6 + 16 * i;
    header.writeUInt8(size % 256, entry);
    header.writeUInt8(size % 256, entry + 1);
    header.writeUInt16LE(1, entry + 4);
    header.writeUInt16LE(32, entry + 6);
    header.writeUInt32LE(png.length, entry + 8);
    header.writeUInt32LE(offset, entry + 12);
    offset += png.length;
  });
  return Buffer.concat([header, ...images.map((image) => image.png)]);
}

const browser = await chromium.launch({
  executablePath: process.env.PAGEWELL_CHROMIUM || "/usr/bin/chromium",
  args: ["--no-sandbox", "--disable-gpu"],
});
try {
  const page = await browser.newPage();
  const draw = async (svg, size) => {
    await page.setViewportSize({ width: size, height: size });
    const src = `data:image/svg+xml;base64,${Buffer.from(svg).toString("base64")}`;
    await page.setContent(
      `<style>html,body{margin:0;background:transparent}</style><img src="${src}" width="${size}" height="${size}">`,
    );
    await page.locator("img").evaluate((img) => img.decode());
    return page.screenshot({
      omitBackground: true,
      clip: { x: 0, y: 0, width: size, height: size },
    });
  };
  for (const { file, size, svg } of PNGS) {
    fs.writeFileSync(path.join(publicDir, file), await draw(svg, size));
  }
  const images = [];
  for (const size of ICO_SIZES) images.push({ size, png: await draw(drawing, size) });
  fs.writeFileSync(path.join(publicDir, "favicon.ico"), ico(images));
} finally {
  await browser.close();
}
