import * as Y from "yjs";
import { LOAD_ORIGIN } from "./origins";
import type { DocLedger } from "./docLedger";
import type { SyncStore } from "./docStore";
import { sameDerived } from "./docUpdates";
import type { DerivedText } from "./store/docRecord";
import type { EditRecord } from "./recordEditor";
import type { RecordLocks } from "./recordLocks";

/** What the derived text of the documents needs. */
export interface DerivedTextOptions {
  store: SyncStore;
  locks: RecordLocks;
  editRecord: EditRecord;
  ledger: DocLedger;
  isClosed: () => boolean;
  notifyContent: (id: string, plainText: string) => void;
  /** Derived text that differs from the stored one was written and waits to be pushed. */
  changed: (id: string, derived: DerivedText) => void;
}

/** The text pages derive from their content: cached for search, and sent along for the server. */
export class DerivedTexts {
  constructor(private readonly options: DerivedTextOptions) {}

  /** The cached plain text of a document, computed from its stored state when missing. */
  async searchText(id: string, compute: (doc: Y.Doc) => string): Promise<string | null> {
    const { store, locks, ledger, isClosed } = this.options;
    return locks.run(id, async () => {
      if (isClosed() || ledger.purged.has(id)) return null;
      const record = await store.load(id);
      if (!record) return null;
      if (record.searchText !== null) return record.searchText;
      const doc = new Y.Doc();
      try {
        Y.applyUpdate(doc, record.state, LOAD_ORIGIN);
        record.searchText = compute(doc);
      } finally {
        doc.destroy();
      }
      await store.save(id, record);
      return record.searchText;
    });
  }

  /** Stores a page's derived text and reports it changed when it differs from the stored one. */
  async set(id: string, derived: DerivedText): Promise<void> {
    let written = false;
    let differed = false;
    await this.options.editRecord(
      id,
      (record) => {
        differed = !sameDerived(record.derived, derived);
        if (!differed && record.searchText === derived.plainText) return false;
        record.searchText = derived.plainText;
        if (differed) {
          record.derived = { plainText: derived.plainText, markdown: derived.markdown };
          record.derivedDirty = true;
          record.dirty = true;
        }
        written = true;
        return true;
      },
      "keep",
    );
    if (!written) return;
    this.options.notifyContent(id, derived.plainText);
    if (differed) this.options.changed(id, derived);
  }
}
