import { $findMatchingParent, mergeRegister } from "@lexical/utils";
import { $isCodeNode } from "@lexical/code";
import { $isLinkNode } from "@lexical/link";
import { $isTableCellNode } from "@lexical/table";
import {
  $addUpdateTag,
  $getNodeByKey,
  $getSelection,
  $isParagraphNode,
  $isRangeSelection,
  COMMAND_PRIORITY_CRITICAL,
  COMMAND_PRIORITY_HIGH,
  HISTORY_PUSH_TAG,
  KEY_DOWN_COMMAND,
  PASTE_COMMAND,
  SKIP_DOM_SELECTION_TAG,
  SKIP_SCROLL_INTO_VIEW_TAG,
  type LexicalEditor,
  type NodeKey,
} from "lexical";
import { undoManagerOf } from "../page-doc/attachSharedDoc";
import { BULK_LANDING_COMMAND } from "../page-doc/bulkLanding";
import {
  $canHoldMedia,
  $markdownPasteBlocks,
  readPastedMarkdown,
  type PastedImage,
} from "./markdownPasteBlocks";
import { $insertBlocksAtSelection } from "./insertBlocks";
import { $startLanding, type Landing } from "./landBlocks";
import { firstLandingShare, LANDING_FRAME_MS, nextLandingShare } from "./landingPace";
import { markdownPasteKind } from "./markdownPasteKind";
import { pastePlain } from "./pastePlain";
import {
  $replacePastedImage,
  failedImagesMessage,
  type ImageImportResult,
  type PendingImage,
} from "./replacePastedImage";
import { runLimited } from "./runLimited";

/** How long after the plain-paste shortcut a paste event is taken as plain. */
export const PLAIN_PASTE_WINDOW_MS = 1000;
/** When no paste event followed the shortcut, the clipboard is read after this long. */
export const PLAIN_PASTE_FALLBACK_MS = 120;
/** Remote images of one paste fetched at once. */
export const IMAGE_FETCHES_AT_ONCE = 3;
/** Markdown at least this long lands over several frames with its progress shown. */
export const LARGE_PASTE_CHARS = 32_000;

/** What the Markdown paste plugin needs from its host. */
export interface MarkdownPasteDeps {
  markdown?: boolean;
  importImage?: (url: string) => Promise<ImageImportResult>;
  onMessage?: (text: string) => void;
  readClipboardText?: () => Promise<string>;
  isApple?: boolean;
  now?: () => number;
  setTimer?: (run: () => void, ms: number) => unknown;
  clearTimer?: (timer: unknown) => void;
  /** How much of a large paste has landed, from 0 to 1; null once it is all in. */
  onProgress?: (fraction: number | null) => void;
  /** Called with the paste's closing block once a large paste has landed in several chunks. */
  onLanded?: (closingKey: NodeKey) => void;
  /** Resolves once the window has drawn a frame; large pastes land one chunk a frame. */
  nextFrame?: () => Promise<void>;
  /** Milliseconds, for the pace of a large paste's frames. */
  clock?: () => number;
  /** Work one frame of a large paste should take. */
  landingFrameMs?: number;
}

function afterPaint(): Promise<void> {
  return new Promise((resolve) => {
    if (typeof requestAnimationFrame === "function") {
      requestAnimationFrame(() => setTimeout(resolve, 0));
    } else setTimeout(resolve, 0);
  });
}

interface ClipboardLike {
  types: readonly string[];
  getData: (type: string) => string;
}

function clipboardOf(event: unknown): ClipboardLike | null {
  const data = (event as { clipboardData?: ClipboardLike | null } | null)?.clipboardData;
  return data ?? null;
}

/** True for "Mod+Shift+V" or "Mod+Alt+Shift+V", Mod being Command on Apple systems, else Control. */
export function isPlainPasteKey(event: KeyboardEvent, isApple: boolean): boolean {
  const mod = isApple ? event.metaKey && !event.ctrlKey : event.ctrlKey && !event.metaKey;
  return mod && event.shiftKey && event.key.toLowerCase() === "v";
}

function $selectionTarget(): { inCode: boolean; inTable: boolean } | null {
  const selection = $getSelection();
  if (!$isRangeSelection(selection)) return null;
  const ends = [selection.anchor.getNode(), selection.focus.getNode()];
  return {
    inCode: ends.some((node) => $findMatchingParent(node, $isCodeNode) !== null),
    inTable: ends.some((node) => $findMatchingParent(node, $isTableCellNode) !== null),
  };
}

/** Pastes Markdown as blocks, offers plain paste, and fetches pasted remote images; returns cleanup. */
export function registerMarkdownPaste(
  editor: LexicalEditor,
  deps: MarkdownPasteDeps = {},
): () => void {
  const now = deps.now ?? Date.now;
  const setTimer = deps.setTimer ?? ((run, ms) => setTimeout(run, ms));
  const clearTimer =
    deps.clearTimer ?? ((timer) => clearTimeout(timer as ReturnType<typeof setTimeout>));
  let plainUntil = 0;
  let fallback: unknown = null;
  let disposed = false;

  const closePlainWindow = (): void => {
    plainUntil = 0;
    if (fallback !== null) clearTimer(fallback);
    fallback = null;
  };

  const fetchImages = async (images: PastedImage[]): Promise<void> => {
    const importImage = deps.importImage;
    if (!importImage || disposed) return;
    const pending = editor.getEditorState().read(() =>
      images.flatMap((image): PendingImage[] => {
        const link = $getNodeByKey(image.key);
        if (!$isLinkNode(link) || link.getURL() !== image.url || !$canHoldMedia(link.getParent()))
          return [];
        return [{ ...image, text: link.getTextContent() }];
      }),
    );
    if (pending.length === 0) return;
    const undo = undoManagerOf(editor);
    const pasteStep = undo?.undoStack[undo.undoStack.length - 1];
    let failed = 0;
    await runLimited(pending, IMAGE_FETCHES_AT_ONCE, async (image) => {
      const result = await importImage(image.url).catch((): ImageImportResult => ({ ok: false }));
      if (disposed) return;
      if (!result.ok || !result.id) {
        failed += 1;
        return;
      }
      const joinsPaste =
        undo !== null && pasteStep !== undefined && undo.undoStack.at(-1) === pasteStep;
      // The undo manager merges a change into its last step while capturing is still open, so
      // reopening it makes the image part of the paste: one undo takes away both.
      if (joinsPaste) undo.lastChange = Date.now();
      editor.update(
        () => {
          if (!joinsPaste) $addUpdateTag(HISTORY_PUSH_TAG);
          $replacePastedImage(image, result);
        },
        { discrete: true },
      );
    });
    if (failed > 0 && !disposed) deps.onMessage?.(failedImagesMessage(failed));
  };

  // A long paste would hold the window for seconds: it goes in over several frames once the
  // progress shows, each as large as the pace of the last lets it be. Every part joins the
  // paste's undo step.
  const landLarge = async (text: string, remoteImages: boolean): Promise<void> => {
    const nextFrame = deps.nextFrame ?? afterPaint;
    const clock = deps.clock ?? (() => performance.now());
    const frameMs = deps.landingFrameMs ?? LANDING_FRAME_MS;
    deps.onProgress?.(0);
    await nextFrame();
    let images: PastedImage[] = [];
    editor.dispatchCommand(BULK_LANDING_COMMAND, true);
    const undo = undoManagerOf(editor);
    const captureTimeout = undo?.captureTimeout;
    try {
      if (disposed) return;
      let landing: Landing | null = null;
      let started = clock();
      editor.update(
        () => {
          const selection = $getSelection();
          if (!$isRangeSelection(selection)) return;
          landing = $startLanding(
            selection,
            readPastedMarkdown(text, { remoteImages }),
            firstLandingShare(text.length, frameMs),
          );
        },
        { discrete: true },
      );
      let lastMs = clock() - started;
      let landed = (landing as Landing | null)?.progress() ?? 1;
      let lastShare = landed;
      // Every later part joins the step the first one made, however long a part takes on a busy
      // machine: the step stays open for the whole landing, not for the usual pause between two
      // changes.
      const pasteStep = undo?.undoStack.at(-1);
      if (undo) undo.captureTimeout = Number.POSITIVE_INFINITY;
      for (let waiting: Landing | null = landing; waiting !== null;) {
        deps.onProgress?.(landed);
        await nextFrame();
        if (undo && pasteStep && undo.undoStack.at(-1) === pasteStep) undo.lastChange = Date.now();
        const current: Landing = waiting;
        // The page going away must not lose the rest of the paste: it goes in at once.
        const share = disposed ? 1 : nextLandingShare(lastMs, lastShare, frameMs);
        let more = false;
        started = clock();
        editor.update(
          () => {
            more = current.$landNext(share);
            // The caret stays put while more comes in around it; setting it again in the window
            // and scrolling to it would lay out the whole page in every frame.
            if (more) {
              $addUpdateTag(SKIP_DOM_SELECTION_TAG);
              $addUpdateTag(SKIP_SCROLL_INTO_VIEW_TAG);
            }
          },
          { discrete: true },
        );
        lastMs = clock() - started;
        lastShare = current.progress() - landed;
        landed = current.progress();
        images = current.images;
        waiting = more ? current : null;
        if (!more) deps.onLanded?.(current.lastKey());
      }
    } finally {
      if (undo && captureTimeout !== undefined) undo.captureTimeout = captureTimeout;
      editor.dispatchCommand(BULK_LANDING_COMMAND, false);
      deps.onProgress?.(null);
    }
    if (images.length > 0) await fetchImages(images);
  };

  const pasteMarkdown = (event: unknown): boolean => {
    const clipboard = clipboardOf(event);
    if (!(deps.markdown ?? true) || !editor.isEditable() || !clipboard) return false;
    const text = clipboard.getData("text/plain");
    const kind = markdownPasteKind({
      types: [...clipboard.types],
      text,
      html: clipboard.getData("text/html"),
    });
    if (kind !== "markdown") return false;
    const target = $selectionTarget();
    if (!target || target.inCode) return false;
    if (text.length >= LARGE_PASTE_CHARS && !target.inTable) {
      (event as Event).preventDefault?.();
      void landLarge(text, deps.importImage !== undefined);
      return true;
    }
    const { nodes, images } = $markdownPasteBlocks(text, {
      remoteImages: deps.importImage !== undefined && !target.inTable,
    });
    if (nodes.length === 0) return false;
    if (target.inTable && !(nodes.length === 1 && $isParagraphNode(nodes[0]))) return false;
    const selection = $getSelection();
    if (!$isRangeSelection(selection)) return false;
    (event as Event).preventDefault?.();
    $addUpdateTag(HISTORY_PUSH_TAG);
    const only = nodes[0];
    if (target.inTable && $isParagraphNode(only)) selection.insertNodes(only.getChildren());
    else $insertBlocksAtSelection(selection, nodes);
    if (images.length > 0) {
      // Fetch once the paste's update has been committed and written as its own undo step.
      setTimer(() => void fetchImages(images), 0);
    }
    return true;
  };

  const pasteAsPlain = (event: unknown): boolean => {
    if (now() >= plainUntil) return false;
    closePlainWindow();
    const text = clipboardOf(event)?.getData("text/plain") ?? "";
    const selection = $getSelection();
    if (text === "" || !$isRangeSelection(selection) || !editor.isEditable()) return false;
    (event as Event).preventDefault?.();
    pastePlain(editor, text);
    return true;
  };

  const armPlainPaste = (event: KeyboardEvent): boolean => {
    if (!editor.isEditable() || !isPlainPasteKey(event, deps.isApple ?? false)) return false;
    closePlainWindow();
    plainUntil = now() + PLAIN_PASTE_WINDOW_MS;
    fallback = setTimer(() => {
      fallback = null;
      if (now() >= plainUntil || !deps.readClipboardText) return;
      plainUntil = 0;
      deps
        .readClipboardText()
        .then((text) => {
          if (text && !disposed && editor.isEditable()) pastePlain(editor, text);
        })
        // A clipboard the page may not read is simply not pasted.
        .catch(() => {});
    }, PLAIN_PASTE_FALLBACK_MS);
    return false;
  };

  const cleanup = mergeRegister(
    editor.registerCommand(KEY_DOWN_COMMAND, armPlainPaste, COMMAND_PRIORITY_CRITICAL),
    editor.registerCommand(PASTE_COMMAND, pasteAsPlain, COMMAND_PRIORITY_CRITICAL),
    editor.registerCommand(PASTE_COMMAND, pasteMarkdown, COMMAND_PRIORITY_HIGH),
  );
  return () => {
    disposed = true;
    closePlainWindow();
    cleanup();
  };
}
