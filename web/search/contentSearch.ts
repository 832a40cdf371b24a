import type * as Y from "yjs";
import type { PageEntry } from "../workspace/pages";
import { trashedIds } from "../workspace/tree";
import type { SearchHit } from "../workspace/sessionServices";
import { LocalSearchIndex } from "./localSearchIndex";
import { entriesChangedInPlace } from "./pageListChange";
import type { SavedIndexStore } from "./savedIndex";
import { SAVED_INDEX_FORMAT, textPrint, type SavedPage } from "./savedIndexForm";
import { pageDocText } from "./pageText";
import { parseSearchQuery } from "./searchText";

/** Hits answered by one search. */
export const LOCAL_HIT_LIMIT = 100;
/** Hits asked of the index before ranking. */
export const INDEX_HIT_LIMIT = 200;
/**
 * Work done in one slice before the thread is handed back: half a frame, so that the step that
 * crosses it and the browser's own work still fit in the frame.
 */
export const SLICE_BUDGET_MS = 8;
/** Pause between slices. */
export const SLICE_DELAY_MS = 16;
/** Postings per saved chunk: reading one back and adding it takes a small part of a slice. */
export const SAVED_CHUNK_POSTINGS = 5_000;
/** Pages per saved chunk, for the same reason. */
export const SAVED_CHUNK_PAGES = 1_000;
/**
 * Quiet time after a change before the index is saved again. Each save writes the whole index, and
 * a start from an older save indexes the pages changed since anyway, so saves can be rare.
 */
export const SAVE_DELAY_MS = 60_000;

/** What content search needs of the sync service. */
export interface ContentSearchSync {
  onContentChange(listener: (id: string, plainText?: string) => void): () => void;
  searchText(id: string, extract: (doc: Y.Doc) => string): Promise<string | null>;
}

/** What content search needs of the local document store. */
export interface ContentSearchStore {
  listSearchTexts(): Promise<{ id: string; text: string }[]>;
}

/** The clock and timers content search runs on. */
export interface ContentSearchClock {
  now(): number;
  setTimeout(fn: () => void, ms: number): unknown;
  clearTimeout(timer: unknown): void;
}

/** What content search is built with. */
export interface ContentSearchDeps {
  sync: ContentSearchSync;
  store: ContentSearchStore;
  /** Where the index is kept between sessions; without it every session builds it anew. */
  saved?: SavedIndexStore;
  sliceDelayMs?: number;
  clock?: ContentSearchClock;
}

/** Where content search stands. */
export type ContentSearchState = "idle" | "building" | "ready";

/** The step content search is taking, for figures that tell which step held the thread. */
export type ContentSearchStep =
  | "waiting"
  | "reading the saved index"
  | "reading the stored texts"
  | "telling the trash apart"
  | "indexing pages"
  | "taking in the page list"
  | "indexing changed texts"
  | "deriving page texts";

const realClock: ContentSearchClock = {
  now: () => performance.now(),
  setTimeout: (fn, ms) => setTimeout(fn, ms),
  clearTimeout: (timer) => clearTimeout(timer as ReturnType<typeof setTimeout>),
};

function isWorkspaceDoc(id: string): boolean {
  return id.startsWith("ws:");
}

function liveOf(pages: readonly PageEntry[]): Map<string, PageEntry> {
  const trashed = trashedIds(pages);
  const live = new Map<string, PageEntry>();
  for (const page of pages) if (!trashed.has(page.id)) live.set(page.id, page);
  return live;
}

/** Pages taken between two chances to hand the thread back, in steps that go over every page. */
const PAGES_PER_STEP = 500;

/** Visits every item, handing the thread back through `between` once every step of items. */
async function visitInSteps<T>(
  items: readonly T[],
  between: () => Promise<void>,
  visit: (item: T, at: number) => void,
): Promise<void> {
  for (let at = 0; at < items.length; at++) {
    visit(items[at] as T, at);
    if (at % PAGES_PER_STEP === 0) await between();
  }
}

/** The same as `liveOf`, in steps between which `between` may hand the thread back. */
async function liveOfInSteps(
  pages: readonly PageEntry[],
  between: () => Promise<void>,
): Promise<Map<string, PageEntry>> {
  const positions = new Map<string, number>();
  await visitInSteps(pages, between, (page, at) => positions.set(page.id, at));
  const trashed = trashedIds(pages, positions);
  await between();
  const live = new Map<string, PageEntry>();
  await visitInSteps(pages, between, (page) => {
    if (!trashed.has(page.id)) live.set(page.id, page);
  });
  return live;
}

/** The stored texts by page id, in steps between which `between` may hand the thread back. */
async function textsInSteps(
  stored: readonly { id: string; text: string }[],
  between: () => Promise<void>,
): Promise<Map<string, string>> {
  const texts = new Map<string, string>();
  await visitInSteps(stored, between, (entry) => texts.set(entry.id, entry.text));
  return texts;
}

/** Buckets scores so that near-equal ones tie and later rules decide. */
function scoreBucket(score: number): number {
  return Math.round(50 * Math.log(Math.max(score, 1e-9)));
}

/**
 * Keeps the local full-text index in step with the workspace: seeded from stored texts, filled
 * with texts derived from page documents, and following edits, renames and the trash, in short
 * slices so typing never stalls.
 */
export class ContentSearch {
  private readonly index = new LocalSearchIndex();
  /** The page list the live pages were last taken from. */
  private applied: readonly PageEntry[] = [];
  private live = new Map<string, PageEntry>();
  private pendingPages: readonly PageEntry[] | null = null;
  private state: ContentSearchState = "idle";
  private step: ContentSearchStep = "waiting";
  private build: Promise<void> | null = null;
  private readonly toExtract = new Set<string>();
  private readonly toSet = new Map<string, string>();
  private timer: unknown = null;
  private saveTimer: unknown = null;
  private saving: Promise<void> = Promise.resolve();
  private savedRevision = -1;
  /** The revision the save under way writes, so that a second call does not write it again. */
  private savingRevision = -1;
  private working = false;
  private disposed = false;
  private epoch = 0;
  private version = 0;
  private readonly listeners = new Set<() => void>();
  private readonly unsubscribe: () => void;
  private readonly clock: ContentSearchClock;
  private readonly sliceDelayMs: number;

  constructor(private readonly deps: ContentSearchDeps) {
    this.clock = deps.clock ?? realClock;
    this.sliceDelayMs = deps.sliceDelayMs ?? SLICE_DELAY_MS;
    this.unsubscribe = deps.sync.onContentChange((id, text) => this.contentChanged(id, text));
  }

  get ready(): boolean {
    return this.state === "ready";
  }

  get indexing(): boolean {
    return !this.ready || this.hasWork();
  }

  /** The step under way, or the last one taken. */
  get activity(): ContentSearchStep {
    return this.step;
  }

  getVersion(): number {
    return this.version;
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  /** Hands in the workspace's current page list; it is applied at the next slice or search. */
  setPages(pages: readonly PageEntry[]): void {
    this.pendingPages = pages;
    if (this.ready) this.schedule();
  }

  /** The build, started on the first call. */
  ensureBuilt(): Promise<void> {
    if (!this.build) this.build = this.runBuild(this.epoch);
    return this.build;
  }

  /** Live pages matching the query, ranked for the quick switcher; empty until built. */
  search(query: string, options: { recents?: readonly string[] } = {}): SearchHit[] {
    if (!this.ready) return [];
    if (this.applyPages()) {
      this.bump();
      this.scheduleSave();
    }
    const hits = this.index
      .search(parseSearchQuery(query), INDEX_HIT_LIMIT)
      .filter((hit) => this.live.has(hit.id));
    const recentRank = new Map((options.recents ?? []).map((id, rank) => [id, rank]));
    const rank = (id: string) => recentRank.get(id) ?? Number.MAX_SAFE_INTEGER;
    const edited = (id: string) => {
      const page = this.live.get(id);
      return page?.editedAt ?? page?.createdAt ?? "";
    };
    const buckets = new Map(hits.map((hit) => [hit.id, scoreBucket(hit.score)]));
    hits.sort((a, b) => {
      const timeA = edited(a.id);
      const timeB = edited(b.id);
      return (
        Number(a.fuzzy) - Number(b.fuzzy) ||
        Number(b.titleHit) - Number(a.titleHit) ||
        (buckets.get(b.id) as number) - (buckets.get(a.id) as number) ||
        rank(a.id) - rank(b.id) ||
        (timeA < timeB ? 1 : timeA > timeB ? -1 : 0) ||
        b.score - a.score
      );
    });
    return hits.slice(0, LOCAL_HIT_LIMIT);
  }

  /** The snippet of a hit that matched in the page's text. */
  snippet(hit: SearchHit): string | null {
    return hit.bodyHit ? this.index.snippet(hit.id, hit.terms) : null;
  }

  /** The indexed text of a live page. */
  text(id: string): string | undefined {
    return this.live.has(id) ? this.index.body(id) : undefined;
  }

  /** Forgets everything (sign-out, local reset), saved index included; the next `ensureBuilt` builds anew. */
  async clear(): Promise<void> {
    this.epoch++;
    this.index.clear();
    this.toExtract.clear();
    this.toSet.clear();
    this.live = new Map();
    this.applied = [];
    this.state = "idle";
    this.build = null;
    this.cancelTimer();
    this.savedRevision = -1;
    this.bump();
    await this.saving;
    await this.deps.saved?.clear();
  }

  dispose(): void {
    this.disposed = true;
    this.epoch++;
    this.unsubscribe();
    this.cancelTimer();
    this.listeners.clear();
  }

  private contentChanged(id: string, text: string | undefined): void {
    if (isWorkspaceDoc(id)) return;
    if (text !== undefined) {
      this.toSet.set(id, text);
      this.toExtract.delete(id);
    } else {
      this.toSet.delete(id);
      this.toExtract.add(id);
    }
    if (this.ready) this.schedule();
  }

  private hasWork(): boolean {
    return this.toSet.size > 0 || this.toExtract.size > 0 || this.pendingPages !== null;
  }

  private stale(epoch: number): boolean {
    return this.disposed || epoch !== this.epoch;
  }

  private async runBuild(epoch: number): Promise<void> {
    this.state = "building";
    let stored: { id: string; text: string }[] = [];
    try {
      stored = await this.deps.store.listSearchTexts();
    } catch {
      stored = [];
    }
    if (this.stale(epoch)) return;
    const yieldWhenOver = this.slicer();
    this.step = "reading the stored texts";
    const texts = await textsInSteps(stored, yieldWhenOver);
    if (this.stale(epoch)) return;
    const pages = this.pendingPages ?? this.applied;
    this.pendingPages = null;
    this.step = "telling the trash apart";
    const live = await liveOfInSteps(pages, yieldWhenOver);
    if (this.stale(epoch)) return;
    // A page list handed in meanwhile stays pending: the first slice once ready takes it in.
    this.applied = pages;
    this.live = live;
    const textOf = (id: string) => this.toSet.get(id) ?? texts.get(id);
    this.step = "reading the saved index";
    // A saved page still live with the same title and text keeps its saved terms; the rest are
    // left out of the restored index and indexed below as any new page.
    await this.restore(epoch, yieldWhenOver, (saved) => {
      const page = this.live.get(saved.id);
      const text = textOf(saved.id);
      const same =
        page?.title === saved.title && text !== undefined && textPrint(text) === saved.text;
      return same ? text : undefined;
    });
    if (this.stale(epoch)) return;
    this.step = "indexing pages";
    for (const page of this.live.values()) {
      const text = textOf(page.id);
      if (this.index.title(page.id) !== page.title || this.index.body(page.id) !== (text ?? ""))
        this.index.set(page.id, page.title, text ?? "");
      this.toSet.delete(page.id);
      if (text === undefined) this.toExtract.add(page.id);
      await yieldWhenOver();
      if (this.stale(epoch)) return;
    }
    this.state = "ready";
    this.bump();
    this.schedule();
    this.scheduleSave(0);
  }

  /** A step between two pieces of work: hands the thread back once the slice ran past its budget. */
  private slicer(): () => Promise<void> {
    let sliceStart = this.clock.now();
    return async () => {
      if (this.clock.now() - sliceStart <= SLICE_BUDGET_MS) return;
      await this.pause();
      sliceStart = this.clock.now();
    };
  }

  /** Loads the saved index chunk by chunk, in slices, with the saved pages `keep` gives a text. */
  private async restore(
    epoch: number,
    yieldWhenOver: () => Promise<void>,
    keep: (page: SavedPage) => string | undefined,
  ): Promise<void> {
    const saved = this.deps.saved;
    if (!saved) return;
    try {
      const header = await saved.header();
      if (!header || header.format !== SAVED_INDEX_FORMAT || this.stale(epoch)) return;
      this.index.restoreHeader(header);
      // Postings of discarded pages in an older save are dropped on the way in, as are left-out
      // pages: the index then differs from the saved one and is saved again.
      let asSaved = header.dirtCount === 0;
      const keepCounted = (page: SavedPage) => {
        const text = keep(page);
        if (text === undefined) asSaved = false;
        return text;
      };
      for (let i = 0; i < header.chunks; i++) {
        const chunk = await saved.chunk(i);
        if (this.stale(epoch)) return;
        if (!chunk) throw new Error("saved index chunk missing");
        // Telling a page unchanged reads its whole text, so pages are taken one step at a time.
        const parts = "pages" in chunk ? chunk.pages.map((page) => ({ pages: [page] })) : [chunk];
        for (const part of parts) {
          this.index.restoreChunk(part, keepCounted);
          await yieldWhenOver();
          if (this.stale(epoch)) return;
        }
      }
      if (asSaved) this.savedRevision = this.index.revision;
    } catch {
      // A saved index that cannot be read is built anew.
      if (!this.stale(epoch)) this.index.clear();
    }
  }

  /** Saves the index as it stands, unless it changed since it was last saved. */
  save(): Promise<void> {
    const saved = this.deps.saved;
    const revision = this.index.revision;
    if (
      !saved ||
      !this.ready ||
      revision === this.savedRevision ||
      revision === this.savingRevision
    )
      return this.saving;
    this.savingRevision = revision;
    const epoch = this.epoch;
    const chunks = this.index.savedChunks(
      { pages: SAVED_CHUNK_PAGES, postings: SAVED_CHUNK_POSTINGS },
      this.slicer(),
    );
    // A change while the chunks were written leaves them out of step: no header, no saved index.
    const header = (count: number) =>
      this.stale(epoch) || this.index.revision !== revision ? null : this.index.savedHeader(count);
    this.saving = this.saving
      .then(() => (this.stale(epoch) ? false : saved.save(chunks, header)))
      .then(
        (done) => {
          if (done && !this.stale(epoch)) this.savedRevision = revision;
        },
        () => undefined,
      )
      .finally(() => {
        if (this.savingRevision === revision) this.savingRevision = -1;
      });
    return this.saving;
  }

  private scheduleSave(delay = SAVE_DELAY_MS): void {
    if (!this.deps.saved || this.disposed) return;
    if (this.saveTimer !== null) this.clock.clearTimeout(this.saveTimer);
    this.saveTimer = this.clock.setTimeout(() => {
      this.saveTimer = null;
      void this.save();
    }, delay);
  }

  private pause(): Promise<void> {
    return new Promise((resolve) => this.clock.setTimeout(resolve, this.sliceDelayMs));
  }

  /** Takes a pending page list into the index; true when anything changed. */
  private applyPages(): boolean {
    const pages = this.pendingPages;
    if (!pages) return false;
    this.pendingPages = null;
    const inPlace = entriesChangedInPlace(this.applied, pages);
    this.applied = pages;
    if (inPlace) return this.applyInPlace(inPlace);
    const next = liveOf(pages);
    let changed = false;
    for (const id of this.live.keys()) {
      if (next.has(id)) continue;
      this.index.remove(id);
      this.toExtract.delete(id);
      this.toSet.delete(id);
      changed = true;
    }
    for (const [id, page] of next) {
      const old = this.live.get(id);
      if (!old) {
        this.index.set(id, page.title, "");
        this.toExtract.add(id);
        changed = true;
      } else if (old.title !== page.title) {
        this.index.set(id, page.title, this.index.body(id) ?? "");
        changed = true;
      }
    }
    this.live = next;
    if (this.toExtract.size > 0) this.schedule();
    return changed;
  }

  /** Takes in entries changed where they stood, none moved or trashed: only their titles matter. */
  private applyInPlace(entries: readonly PageEntry[]): boolean {
    let changed = false;
    for (const page of entries) {
      const old = this.live.get(page.id);
      if (!old) continue;
      this.live.set(page.id, page);
      if (old.title === page.title) continue;
      this.index.set(page.id, page.title, this.index.body(page.id) ?? "");
      changed = true;
    }
    return changed;
  }

  private schedule(): void {
    if (this.timer !== null || this.working || this.disposed) return;
    this.timer = this.clock.setTimeout(() => {
      this.timer = null;
      void this.slice();
    }, this.sliceDelayMs);
  }

  private cancelTimer(): void {
    if (this.saveTimer !== null) this.clock.clearTimeout(this.saveTimer);
    this.saveTimer = null;
    if (this.timer === null) return;
    this.clock.clearTimeout(this.timer);
    this.timer = null;
  }

  private async slice(): Promise<void> {
    if (!this.ready || this.working || this.disposed) return;
    this.working = true;
    const epoch = this.epoch;
    const start = this.clock.now();
    const over = () => this.clock.now() - start > SLICE_BUDGET_MS;
    this.step = "taking in the page list";
    let changed = this.applyPages();
    // Every slice takes at least one step, however long taking in the page list took.
    let stepped = false;
    try {
      this.step = "indexing changed texts";
      for (const [id, text] of this.toSet) {
        stepped = true;
        this.toSet.delete(id);
        const page = this.live.get(id);
        if (page) {
          this.index.set(id, page.title, text);
          changed = true;
        }
        if (over()) break;
      }
      this.step = "deriving page texts";
      for (const id of this.toExtract) {
        if (stepped && over()) break;
        stepped = true;
        this.toExtract.delete(id);
        if (!this.live.has(id)) continue;
        let text: string | null = null;
        try {
          text = await this.deps.sync.searchText(id, pageDocText);
        } catch {
          text = null;
        }
        // A change that came in while the text was derived is newer; its text wins.
        if (this.stale(epoch) || !this.ready || this.toSet.has(id) || this.toExtract.has(id))
          continue;
        const page = this.live.get(id);
        if (page && text !== null) {
          this.index.set(id, page.title, text);
          changed = true;
        }
      }
    } finally {
      this.working = false;
    }
    if (this.stale(epoch)) return;
    if (changed) {
      this.bump();
      this.scheduleSave();
    }
    if (this.hasWork()) this.schedule();
  }

  private bump(): void {
    this.version++;
    for (const listener of this.listeners) listener();
  }
}
