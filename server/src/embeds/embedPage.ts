import { escapeHtml } from "../../../web/editor/export/escapeHtml.js";
import type { EmbedTarget } from "./embedRequest.js";

/** The origin X's widget frames post their size from. */
const X_WIDGET_ORIGIN = "https://platform.twitter.com";

// X's widget reports its size to the page that holds it; this page passes the height on to the
// editor as { pgwEmbedHeight }, and only when the message comes from its own widget frame.
function heightRelay(nonce: string): string {
  return `<script nonce="${nonce}">
(function () {
  var frame = document.getElementById("embed");
  window.addEventListener("message", function (event) {
    if (event.source !== frame.contentWindow || event.origin !== ${JSON.stringify(X_WIDGET_ORIGIN)}) return;
    var data = event.data;
    if (typeof data === "string") { try { data = JSON.parse(data); } catch (e) { return; } }
    var embed = data && data["twttr.embed"];
    if (!embed || embed.method !== "twttr.private.resize" || !embed.params || !embed.params[0]) return;
    var height = Number(embed.params[0].height);
    if (isFinite(height)) window.parent.postMessage({ pgwEmbedHeight: height }, "*");
  });
})();
</script>`;
}

const ALLOW: Readonly<Record<string, string>> = {
  youtube: "encrypted-media; fullscreen; picture-in-picture",
  vimeo: "autoplay; fullscreen; picture-in-picture; encrypted-media",
  loom: "autoplay; fullscreen; picture-in-picture",
  figma: "fullscreen",
  spotify: "autoplay; clipboard-write; encrypted-media; fullscreen; picture-in-picture",
};

/** The content-security policy of an embed page: only the service's frame and the page's own script. */
export function embedPolicy(
  target: EmbedTarget,
  nonce: string,
  frameAncestors: readonly string[],
): string {
  return [
    "default-src 'none'",
    `frame-src ${new URL(target.src).origin}`,
    "style-src 'unsafe-inline'",
    `script-src 'nonce-${nonce}'`,
    "base-uri 'none'",
    "form-action 'none'",
    `frame-ancestors ${["'self'", ...frameAncestors].join(" ")}`,
  ].join("; ");
}

/** The HTML page that holds one service's embed frame. */
export function embedPage(target: EmbedTarget, nonce: string): string {
  const allow = ALLOW[target.kind];
  return `<!doctype html>
<html>
<head>
<meta charset="utf-8">
<meta name="referrer" content="strict-origin-when-cross-origin">
<title>${escapeHtml(target.title)}</title>
<style>html,body{margin:0;height:100%;background:transparent;overflow:hidden}iframe{display:block;border:0;width:100%;height:100%}</style>
</head>
<body>
<iframe id="embed" src="${escapeHtml(target.src)}" title="${escapeHtml(target.title)}"${allow ? ` allow="${allow}"` : ""} allowfullscreen referrerpolicy="strict-origin-when-cross-origin"></iframe>
${target.kind === "x" ? heightRelay(nonce) : ""}
</body>
</html>
`;
}
