import type { DocStore } from "../workspace/store/docStore";

export { emptyRecord, type DocRecord } from "../workspace/store/docRecord";

/** The part of the local document store that the sync service uses. */
export type SyncStore = Pick<
  DocStore,
  "load" | "save" | "saveNow" | "delete" | "listDirty" | "getMeta" | "setMeta"
>;
