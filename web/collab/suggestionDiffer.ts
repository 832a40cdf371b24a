import * as Y from "yjs";
import { diffDocs } from "./suggestionDiff";
import { pageLines, readBlock, type BlockTokens, type TokenLine } from "./pageTokens";
import type { SuggestionDraft } from "./suggestionDraft";

/**
 * One document's token lines, kept between reads. A change marks the type it touched and every
 * type around it, so only the blocks it reached are read again. A change only inside blocks that
 * hold no others (typing, mostly) replaces those blocks' lines in place; any other walks the page
 * again, reusing what the untouched blocks kept.
 */
class KeptLines {
  private readonly blocks = new WeakMap<object, BlockTokens>();
  private all: TokenLine[] | null = null;
  private readonly leafAt = new Map<Y.XmlText, number>();
  private readonly stale = new Set<Y.XmlText>();

  constructor(private readonly doc: Y.Doc) {
    doc.on("afterTransaction", this.forget);
  }

  private readonly forget = (transaction: Y.Transaction) => {
    transaction.changed.forEach((keys, type: unknown) => {
      let leaf: Y.XmlText | null = null;
      for (let at = type; at instanceof Y.AbstractType; at = at._item?.parent) {
        this.blocks.delete(at);
        if (leaf === null && at instanceof Y.XmlText && this.leafAt.has(at)) leaf = at;
      }
      // A block's own attributes may make it something other than a block.
      const ownAttributes = leaf === type && [...keys].some((key) => key !== null);
      if (leaf !== null && !ownAttributes) this.stale.add(leaf);
      else this.all = null;
    });
  };

  private readonly read = (block: Y.XmlText): BlockTokens => {
    let kept = this.blocks.get(block);
    if (!kept) this.blocks.set(block, (kept = readBlock(block)));
    return kept;
  };

  private refresh(all: TokenLine[]): boolean {
    for (const leaf of this.stale) {
      const at = this.leafAt.get(leaf)!;
      const block = this.read(leaf);
      if (block.nested) return false;
      all[at] = { ...all[at]!, tokens: block.tokens, text: block.text };
    }
    return true;
  }

  lines(): TokenLine[] {
    if (this.all === null || !this.refresh(this.all)) {
      this.all = pageLines(this.doc, this.read);
      this.leafAt.clear();
      this.all.forEach((line, i) => line.leaf && this.leafAt.set(line.leaf, i));
    }
    this.stale.clear();
    return this.all;
  }

  dispose(): void {
    this.doc.off("afterTransaction", this.forget);
  }
}

/** The suggestion diff of one page and its fork, answered again after each change to either. */
export interface SuggestionDiffer {
  diff(report?: { tooLong: number }): SuggestionDraft[];
  dispose(): void;
}

/**
 * A diff that reads again only the blocks changed since its last answer; the answer is the one
 * `diffDocs` would give.
 */
export function createSuggestionDiffer(base: Y.Doc, fork: Y.Doc): SuggestionDiffer {
  const kept = new Map([base, fork].map((doc) => [doc, new KeptLines(doc)]));
  return {
    diff: (report) => diffDocs(base, fork, report, (doc) => kept.get(doc)!.lines()),
    dispose: () => kept.forEach((lines) => lines.dispose()),
  };
}
