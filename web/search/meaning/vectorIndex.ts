import type { PageVectors } from "./pageVectors";

/** A page's best chunk for a query. */
export interface VectorHit {
  id: string;
  score: number;
  chunk: number;
  start: number;
  end: number;
  heading: string;
}

export interface VectorSearchOptions {
  minScore?: number;
  limit?: number;
  skip?: (id: string) => boolean;
}

/** Every chunk of one dimension count in one array, so a query is one pass of multiply-adds. */
interface Layout {
  dims: number;
  vectors: Int8Array;
  inverseLengths: Float32Array;
  pages: PageVectors[];
  /** For each chunk, its page's position in `pages`. */
  owners: Uint32Array;
  /** For each chunk, its position within its page. */
  chunks: Uint32Array;
}

function buildLayout(dims: number, pages: PageVectors[]): Layout {
  let total = 0;
  for (const page of pages) total += page.vectors.length / dims;
  const vectors = new Int8Array(total * dims);
  const inverseLengths = new Float32Array(total);
  const owners = new Uint32Array(total);
  const chunks = new Uint32Array(total);
  let at = 0;
  pages.forEach((page, owner) => {
    vectors.set(page.vectors, at * dims);
    const count = page.vectors.length / dims;
    for (let c = 0; c < count; c++, at++) {
      let sum = 0;
      const base = at * dims;
      for (let i = 0; i < dims; i++) sum += vectors[base + i]! * vectors[base + i]!;
      inverseLengths[at] = sum > 0 ? 1 / Math.sqrt(sum) : 0;
      owners[at] = owner;
      chunks[at] = c;
    }
  });
  return { dims, vectors, inverseLengths, pages, owners, chunks };
}

/** The device's page vectors in memory, answering which pages' chunks lie nearest a query. */
export class VectorIndex {
  private readonly pages = new Map<string, PageVectors>();
  private layouts: Map<number, Layout> | null = null;
  private chunkTotal = 0;

  get size(): number {
    return this.pages.size;
  }

  get chunkCount(): number {
    return this.chunkTotal;
  }

  has(id: string): boolean {
    return this.pages.has(id);
  }

  /** Replaces a page; pages whose dimension count the unrolled loop cannot take are left out. */
  set(page: PageVectors): void {
    const { dims } = page;
    const usable = Number.isInteger(dims) && dims > 0 && dims % 4 === 0;
    const count = usable ? page.vectors.length / dims : 0;
    if (!Number.isInteger(count) || count === 0) return;
    this.remove(page.id);
    this.pages.set(page.id, page);
    this.chunkTotal += count;
    this.layouts = null;
  }

  remove(id: string): void {
    const old = this.pages.get(id);
    if (!old) return;
    this.pages.delete(id);
    this.chunkTotal -= old.vectors.length / old.dims;
    this.layouts = null;
  }

  clear(): void {
    this.pages.clear();
    this.chunkTotal = 0;
    this.layouts = null;
  }

  search(query: ArrayLike<number>, options: VectorSearchOptions = {}): VectorHit[] {
    const layout = this.layout(query.length);
    if (!layout) return [];
    const { dims, vectors, inverseLengths, owners } = layout;
    const best = new Float32Array(layout.pages.length).fill(-Infinity);
    const bestChunk = new Int32Array(layout.pages.length);
    for (let c = 0; c < inverseLengths.length; c++) {
      let base = c * dims;
      let dot = 0;
      for (let i = 0; i < dims; i += 4, base += 4) {
        dot +=
          query[i]! * vectors[base]! +
          query[i + 1]! * vectors[base + 1]! +
          query[i + 2]! * vectors[base + 2]! +
          query[i + 3]! * vectors[base + 3]!;
      }
      const score = dot * inverseLengths[c]!;
      const owner = owners[c]!;
      if (score > best[owner]!) {
        best[owner] = score;
        bestChunk[owner] = layout.chunks[c]!;
      }
    }
    const minScore = options.minScore ?? -1;
    const hits: VectorHit[] = [];
    layout.pages.forEach((page, owner) => {
      const score = best[owner]!;
      if (score < minScore || options.skip?.(page.id)) return;
      const chunk = bestChunk[owner]!;
      hits.push({
        id: page.id,
        score,
        chunk,
        start: page.starts[chunk] ?? 0,
        end: page.ends[chunk] ?? 0,
        heading: page.headings[chunk] ?? "",
      });
    });
    hits.sort((a, b) => b.score - a.score || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
    return options.limit === undefined ? hits : hits.slice(0, options.limit);
  }

  private layout(dims: number): Layout | undefined {
    if (!this.layouts) {
      const byDims = new Map<number, PageVectors[]>();
      for (const page of this.pages.values()) {
        const list = byDims.get(page.dims) ?? [];
        list.push(page);
        byDims.set(page.dims, list);
      }
      this.layouts = new Map([...byDims].map(([d, pages]) => [d, buildLayout(d, pages)]));
    }
    return this.layouts.get(dims);
  }
}
