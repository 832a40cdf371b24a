/** How long a removed block's upload waits for an undo or a paste before it is cancelled. */
export const REMOVAL_CANCEL_MS = 10_000;

type IdsInUse = () => Iterable<string>;

/**
 * Cancels the uploads of media that left every page: one per page load, so that a block cut
 * in one editor and pasted into another (or an editor that unmounts) keeps its upload.
 */
export class RemovalCanceller {
  private readonly editors = new Set<IdsInUse>();
  private readonly pending = new Set<string>();
  private timer: ReturnType<typeof setTimeout> | null = null;

  constructor(
    private readonly cancel: (ids: string[]) => void,
    private readonly isUploading: (id: string) => boolean,
  ) {}

  /** Registers a mounted editor's media ids; the result unregisters it. */
  watch(idsInUse: IdsInUse): () => void {
    this.editors.add(idsInUse);
    return () => this.editors.delete(idsInUse);
  }

  /** Notes removed ids; 10 s after the first of a batch, unused ones lose their upload. */
  removed(ids: Iterable<string>): void {
    for (const id of ids) if (id) this.pending.add(id);
    if (this.pending.size === 0 || this.timer !== null) return;
    this.timer = setTimeout(() => this.run(), REMOVAL_CANCEL_MS);
  }

  private run(): void {
    this.timer = null;
    const used = new Set<string>();
    for (const idsInUse of this.editors) for (const id of idsInUse()) used.add(id);
    const gone = [...this.pending].filter((id) => !used.has(id) && this.isUploading(id));
    this.pending.clear();
    if (gone.length > 0) this.cancel(gone);
  }
}
