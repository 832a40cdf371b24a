import type { MediaKind } from "../editor/nodes/MediaNode";

/** A file to capture: a path on the desktop (empty when in memory) or the bytes themselves. */
export interface SharedFile {
  uri: string;
  blob?: Blob;
  name?: string | null;
  mime?: string | null;
  size?: number | null;
}

/** What every capture path hands to the inbox. */
export interface SharedContent {
  text?: string | null;
  url?: string | null;
  title?: string | null;
  files?: readonly SharedFile[];
}

/** One block of a capture, before it becomes editor nodes. */
export type PlannedBlock =
  | { type: "paragraph"; text: string }
  | { type: "link"; url: string }
  | { type: "media"; kind: MediaKind; mediaId: string; name: string; mime: string; size: number };

/** A file to upload for a media block of the capture. */
export interface PlannedUpload {
  mediaId: string;
  kind: MediaKind;
  uri: string;
  blob?: Blob;
  mime: string;
  size: number;
  name: string;
}

/** A file left out for its size, and the limit it broke. */
export interface TooLargeFile {
  name: string;
  limit: number;
}

/** The largest upload per kind, or null while the server takes no uploads. */
export type MediaLimits = Readonly<Record<MediaKind, number>> | null;

/** What a capture plan is made with. */
export interface PlanOptions {
  limits: MediaLimits;
  newId: () => string;
}

/** The blocks and uploads of a capture, and the files that could not be added. */
export interface InboxPlan {
  blocks: PlannedBlock[];
  uploads: PlannedUpload[];
  skipped: number;
  tooLarge: TooLargeFile[];
}

/** A capture plan with the title and lead line read out of the text. */
export interface SharedPlan extends InboxPlan {
  title: string;
  lead: string | null;
}
