import type { DocStore } from "./store/docStore";

/** The part of the local document store that the sync service uses. */
export type SyncStore = Pick<
  DocStore,
  | "load"
  | "loadToReplace"
  | "loadParts"
  | "save"
  | "saveMany"
  | "saveFields"
  | "append"
  | "appendNow"
  | "delete"
  | "listDirty"
  | "getMeta"
  | "setMeta"
>;
