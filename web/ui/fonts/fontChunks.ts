import type { ArabicFontFiles, ArabicFontId } from "./arabicFonts";

type ChunkId = Exclude<ArabicFontId, "system">;

// One dynamic import per font, so each is its own chunk fetched only when chosen or previewed.
const CHUNKS: Record<ChunkId, () => Promise<{ default: ArabicFontFiles }>> = {
  plex: () => import("virtual:pgw-arabic-font/plex"),
  naskh: () => import("virtual:pgw-arabic-font/naskh"),
  amiri: () => import("virtual:pgw-arabic-font/amiri"),
  kufi: () => import("virtual:pgw-arabic-font/kufi"),
  cairo: () => import("virtual:pgw-arabic-font/cairo"),
  tajawal: () => import("virtual:pgw-arabic-font/tajawal"),
};

/** Whether a font has a chunk of its own. */
export function hasFontChunk(id: ArabicFontId): id is ChunkId {
  return id in CHUNKS;
}

/** Loads a font's chunk; the module loader keeps it, so each font is fetched at most once. */
export async function loadFontChunk(id: ChunkId): Promise<ArabicFontFiles> {
  return (await CHUNKS[id]()).default;
}
