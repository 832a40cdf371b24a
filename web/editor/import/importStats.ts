/** Counts an import gathers while converting files. */
export interface ImportStats {
  images: number;
  imageRefs: string[];
  pageLinks: number;
}

/** Empty import statistics. */
export function newStats(): ImportStats {
  return { images: 0, imageRefs: [], pageLinks: 0 };
}

/** Records an image: its name when it has one, else one more image without a usable reference. */
export function countImage(stats: ImportStats, name: string): void {
  if (name.trim() !== "") stats.imageRefs.push(name);
  else stats.images += 1;
}

/** A failed import, named by a code that is also its message. */
export class ImportError extends Error {
  constructor(readonly code: string) {
    super(code);
    this.name = "ImportError";
  }
}
