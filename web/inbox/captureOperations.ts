import type { MediaConfig } from "../editor/media/mediaConfig";
import { mediaLimitsOf } from "../editor/media/mediaChecks";
import type { MediaSession } from "../editor/media/mediaSession";
import type { InboxSource } from "../workspace/inbox/inboxMarks";
import { $inboxItemNodes, type VoiceMemo } from "./captureNodes";
import { planInboxCapture } from "./capturePlan";
import type { CapturedItem, InboxSession } from "./inboxSession";
import type { PlannedUpload, SharedContent, TooLargeFile } from "./sharedContent";

/** What a capture made: the item (null when only files were left out), and what was left. */
export interface CaptureResult {
  docId: string | null;
  itemId: string | null;
  skipped: number;
  tooLarge: TooLargeFile[];
  /** The addresses of files whose bytes could not be kept, for the caller to keep or drop. */
  kept: string[];
}

/** What the capture operations work with. */
export interface CaptureDeps {
  inbox: () => InboxSession | null;
  media: () => Pick<MediaSession, "enqueue"> | null;
  mediaConfig: () => Promise<MediaConfig | null>;
  newId?: () => string;
  now?: () => number;
}

/** Reads the bytes of a file on the device by its address; null when it cannot. */
export type ReadFile = (uri: string) => Promise<Blob | null>;

function requireInbox(deps: CaptureDeps): InboxSession {
  const inbox = deps.inbox();
  if (!inbox) throw new Error("The inbox is not available.");
  return inbox;
}

/** Shared content and voice memos into the inbox, with their files through the upload queue. */
export function createCaptureOperations(deps: CaptureDeps) {
  const newId = deps.newId ?? (() => crypto.randomUUID());
  const now = deps.now ?? Date.now;

  const queueUpload = async (
    pageId: string,
    upload: Pick<PlannedUpload, "mediaId" | "kind" | "mime" | "name">,
    blob: Blob,
  ): Promise<boolean> => {
    const media = deps.media();
    if (!media) return false;
    try {
      await media.enqueue(
        {
          id: upload.mediaId,
          pageId,
          kind: upload.kind,
          mime: upload.mime,
          size: blob.size,
          filename: upload.name,
          createdAt: now(),
        },
        blob,
      );
      return true;
    } catch {
      return false;
    }
  };

  const captureShared = async (
    content: SharedContent,
    options: { read?: ReadFile; source?: InboxSource } = {},
  ): Promise<CaptureResult | null> => {
    const config = await deps.mediaConfig();
    const plan = planInboxCapture(content, {
      limits: config?.enabled ? mediaLimitsOf(config) : null,
      newId,
    });
    if (!plan) return null;
    const { skipped, tooLarge } = plan;
    if (plan.blocks.length === 0) return { docId: null, itemId: null, skipped, tooLarge, kept: [] };
    const { docId, itemId } = await requireInbox(deps).capture(options.source ?? "share", (mark) =>
      $inboxItemNodes(mark, { blocks: plan.blocks }),
    );
    const kept: string[] = [];
    for (const upload of plan.uploads) {
      const blob =
        upload.blob ??
        (upload.uri && options.read ? await options.read(upload.uri).catch(() => null) : null);
      const queued = blob ? await queueUpload(docId, upload, blob) : false;
      if (!queued && upload.uri) kept.push(upload.uri);
    }
    return { docId, itemId, skipped, tooLarge, kept };
  };

  const captureVoice = async (voice: VoiceMemo & { blob: Blob }): Promise<CapturedItem> => {
    const { blob, ...memo } = voice;
    const captured = await requireInbox(deps).capture("voice", (mark) =>
      $inboxItemNodes(mark, { voice: memo }),
    );
    await queueUpload(captured.docId, { ...memo, kind: "audio" }, blob);
    return captured;
  };

  return { captureShared, captureVoice };
}
