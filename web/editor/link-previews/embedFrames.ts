import { embedFrame, type EmbedKind, type LinkEmbed } from "../media-rules/linkForms";

/** How long an X post frame may take to report its height before the bookmark form stays. */
export const X_EMBED_TIMEOUT_MS = 12_000;

const SANDBOX_PLAYER = "allow-scripts allow-same-origin allow-presentation";
const SANDBOX_POPUPS = `${SANDBOX_PLAYER} allow-popups allow-popups-to-escape-sandbox`;
const SANDBOX_PAGE = "allow-scripts allow-same-origin allow-popups allow-popups-to-escape-sandbox";

/** Title, permissions and sandbox of each kind's frame. */
export const FRAME_RULES: Readonly<
  Record<Exclude<EmbedKind, "instagram">, { allow: string; sandbox: string }>
> = {
  youtube: { allow: "encrypted-media; fullscreen; picture-in-picture", sandbox: SANDBOX_PLAYER },
  vimeo: {
    allow: "autoplay; fullscreen; picture-in-picture; encrypted-media",
    sandbox: SANDBOX_POPUPS,
  },
  loom: { allow: "autoplay; fullscreen; picture-in-picture", sandbox: SANDBOX_POPUPS },
  figma: { allow: "fullscreen", sandbox: SANDBOX_PAGE },
  spotify: {
    allow: "autoplay; clipboard-write; encrypted-media; fullscreen; picture-in-picture",
    sandbox: SANDBOX_POPUPS,
  },
  maps: { allow: "", sandbox: SANDBOX_PAGE },
  x: { allow: "", sandbox: SANDBOX_PAGE },
};

/** The sandbox of the Instagram post frame. */
export const INSTAGRAM_SANDBOX = SANDBOX_PAGE;

/** The address a player frame loads: through the app's server when it offers embeds, else the service's own. */
export function frameAddress(
  embed: LinkEmbed,
  embedOrigin: string | undefined,
  dark: boolean,
): string {
  const theme = dark ? "dark" : "light";
  if (embedOrigin && embed.path) {
    const address = `${embedOrigin.replace(/\/+$/, "")}/api${embed.path}`;
    if (embed.kind !== "x") return address;
    return `${address}${address.includes("?") ? "&" : "?"}theme=${theme}`;
  }
  return embed.kind === "x" ? embedFrame("x", embed.id, { theme }).src : embed.src;
}

/** The title of a link's frame. */
export function frameTitle(embed: LinkEmbed): string {
  return embedFrame(embed.kind, embed.id).title;
}

/** True when a link asks for the compact music player (a track or an episode). */
export function isCompactPlayer(embed: LinkEmbed): boolean {
  return embed.kind === "spotify" && /[?&]type=(?:track|episode)\b/.test(embed.path ?? "");
}

/**
 * The height an X frame reports, or null. Only a message sent by that very frame's window from
 * the origin it was loaded from counts, so no other frame or opener can resize or reveal a card.
 */
export function reportedEmbedHeight(
  event: Pick<MessageEvent, "source" | "origin" | "data">,
  frame: HTMLIFrameElement,
): number | null {
  if (!frame.contentWindow || event.source !== frame.contentWindow) return null;
  let origin: string;
  try {
    origin = new URL(frame.src).origin;
  } catch {
    return null;
  }
  if (event.origin !== origin) return null;
  const height = (event.data as { pgwEmbedHeight?: unknown } | null)?.pgwEmbedHeight;
  if (typeof height !== "number" || !Number.isFinite(height) || height < 50 || height > 2000)
    return null;
  return Math.ceil(height);
}
