import {
  createBinding,
  syncLexicalUpdateToYjs,
  syncYjsChangesToLexical,
  type Binding,
  type Provider,
} from "@lexical/yjs";
import { mergeRegister } from "@lexical/utils";
import {
  $getNodeByKey,
  COLLABORATION_TAG,
  COMMAND_PRIORITY_EDITOR,
  HISTORY_PUSH_TAG,
  REDO_COMMAND,
  SKIP_COLLAB_TAG,
  UNDO_COMMAND,
  type LexicalEditor,
  type NodeKey,
} from "lexical";
import * as Y from "yjs";
import { $isPartOfSoundTable } from "../table-rules/tableIntegrity";
import { stateDefaultsOf, withoutDefaultProperties } from "./defaultProperties";
import { pageRoot, unknownNodeTypes } from "./docShape";
import { createInertProvider } from "./inertProvider";
import { CHECKED_PROPERTIES, representableIn } from "./representable";
import { skipCleanBlocks } from "./skipCleanBlocks";
import { readAppendedChildren } from "./appendedChildren";
import { findBlocksByIndex } from "./blockOffsets";

/** An editor update with this tag is written to the document but never becomes an undo step. */
export const SKIP_UNDO_TAG = "pgw-skip-undo";
/** Origin of page-editor changes applied to the page document by the editor host. */
export const DOM_ORIGIN = "pgw:dom";
/** Origin of host changes applied to the editor's own copy; never sent back. */
export const NATIVE_ORIGIN = "pgw:native";

/** An editor tied to a page document. */
export interface BindingHandle {
  binding: Binding;
  undoManager: Y.UndoManager;
  isBlocked: () => boolean;
  dispose: () => void;
}

/** How to tie an editor to a page document. */
export interface AttachOptions {
  provider?: Provider;
  onUnsupported?: (types: string[]) => void;
  /** Reads the document into the editor and never writes to it, not even the repairs it settles. */
  readOnly?: boolean;
}

// Only these node types have normalising rules; touching others would cost time for nothing.
const SHAPED_TYPES = new Set([
  "pgw-toggle",
  "pgw-toggle-title",
  "pgw-toggle-content",
  "pgw-callout",
  "table",
  "tablerow",
  "tablecell",
]);

const undoManagers = new WeakMap<LexicalEditor, Y.UndoManager>();
const bootstrapping = new WeakSet<Binding>();

/** The undo manager the binding made for an editor, or null. */
export function undoManagerOf(editor: LexicalEditor): Y.UndoManager | null {
  return undoManagers.get(editor) ?? null;
}

/** While on, what the binding writes is never captured as an undo step. */
export function setBootstrapMode(binding: Binding, on: boolean): void {
  if (on) bootstrapping.add(binding);
  else bootstrapping.delete(binding);
}

function insertedValues(event: Y.YEvent<Y.AbstractType<unknown>>): unknown[] {
  const values: unknown[] = [];
  if ([...event.keys.keys()].some((key) => CHECKED_PROPERTIES.has(key))) values.push(event.target);
  for (const op of event.delta) {
    const inserts = Array.isArray(op.insert) ? op.insert : [op.insert];
    for (const value of inserts) if (value instanceof Y.AbstractType) values.push(value);
  }
  return values;
}

// The framework caches its view of each shared type on the type itself. A binding that is
// gone leaves that cache behind, and a later binding on the same document would read text
// twice through it, so each binding starts and ends with the cache cleared.
function forgetCollabNodes(shared: unknown, includeSelf: boolean): void {
  if (includeSelf) delete (shared as { _collabNode?: unknown })._collabNode;
  if (!(shared instanceof Y.XmlText)) return;
  for (const op of shared.toDelta() as { insert: unknown }[]) {
    if (op.insert instanceof Y.AbstractType) forgetCollabNodes(op.insert, true);
  }
}

/** Ties an editor to a page document in both directions; refuses documents with unknown nodes. */
export function attachSharedDoc(
  editor: LexicalEditor,
  doc: Y.Doc,
  id: string,
  options: AttachOptions = {},
): BindingHandle {
  const inert = !options.provider;
  const provider = options.provider ?? createInertProvider();
  const root = pageRoot(doc);
  const stale = (root as unknown as { _collabNode?: unknown })._collabNode !== undefined;
  const binding = createBinding(editor, provider, id, doc, new Map([[id, doc]]));
  skipCleanBlocks(binding);
  findBlocksByIndex(binding);
  readAppendedChildren(binding);
  const isKnown = representableIn(editor);
  const stateDefaults = stateDefaultsOf(editor, binding.nodeProperties);
  let blocked = false;

  const block = (types: Set<string>): void => {
    blocked = true;
    editor.setEditable(false);
    options.onUnsupported?.([...types]);
  };

  const undoManager = new Y.UndoManager(root, {
    trackedOrigins: new Set<unknown>([binding, null]),
    captureTransaction: () => !bootstrapping.has(binding),
  });
  undoManagers.set(editor, undoManager);

  // Every update here is committed at once: the framework skips writing any update tagged as
  // coming from the document, so a local edit batched with a remote one would never be saved.
  // The commit itself changes nothing, so it runs no node transforms: those of the updates it
  // commits ran at their ends, and a remote change keeps to the shaping `settle` gives it, where
  // running them again would take every node of a page that just arrived through them.
  const commitPending = (): void =>
    editor.update(() => {}, { discrete: true, skipTransforms: true });
  let remoteDirty: string[] = [];

  // Remote changes arrive without node transforms; this pass lets the normalising rules
  // settle whatever shape a peer sent, without making the repair an undo step.
  const settle = (): void => {
    const keys = remoteDirty;
    remoteDirty = [];
    if (keys.length === 0) return;
    editor.update(
      () => {
        // A table already in shape would come out of its rules unchanged; marking its rows and
        // cells would only redraw it and write it back, which on opening means every table.
        const tableVerdicts = new Map<NodeKey, boolean>();
        for (const key of keys) {
          const node = $getNodeByKey(key);
          if (!node || !SHAPED_TYPES.has(node.getType())) continue;
          if (!$isPartOfSoundTable(node, tableVerdicts)) node.markDirty();
        }
      },
      { discrete: true, tag: SKIP_UNDO_TAG },
    );
  };

  const onRootChange = (
    events: Y.YEvent<Y.AbstractType<unknown>>[],
    transaction: Y.Transaction,
  ) => {
    if (transaction.origin === binding || blocked) return;
    const unknown = new Set<string>();
    for (const event of events) {
      for (const value of insertedValues(event)) unknownNodeTypes(value, isKnown, unknown);
    }
    if (unknown.size > 0) {
      block(unknown);
      return;
    }
    const fromUndo = transaction.origin instanceof Y.UndoManager;
    commitPending();
    syncYjsChangesToLexical(
      binding,
      provider,
      events as Y.YEvent<Y.XmlText>[],
      fromUndo,
      inert ? () => {} : undefined,
    );
    commitPending();
    if (fromUndo) remoteDirty = [];
    else settle();
  };

  root.observeDeep(onRootChange);
  const removeListeners = mergeRegister(
    editor.registerUpdateListener((update) => {
      const { tags, prevEditorState, editorState, dirtyElements, dirtyLeaves, normalizedNodes } =
        update;
      if (blocked || tags.has(SKIP_COLLAB_TAG)) return;
      // Every shaped type is an element, so the leaves (all the text of a page as it opens) are
      // left out of the pass that settles them.
      if (tags.has(COLLABORATION_TAG)) remoteDirty = [...dirtyElements.keys()];
      if (options.readOnly) return;
      const write = () =>
        withoutDefaultProperties(
          binding.nodeProperties,
          () =>
            syncLexicalUpdateToYjs(
              binding,
              provider,
              prevEditorState,
              editorState,
              dirtyElements,
              dirtyLeaves,
              normalizedNodes,
              tags,
            ),
          stateDefaults,
        );
      if (tags.has(HISTORY_PUSH_TAG)) undoManager.stopCapturing();
      if (tags.has(SKIP_UNDO_TAG)) {
        undoManager.removeTrackedOrigin(binding);
        try {
          write();
        } finally {
          undoManager.addTrackedOrigin(binding);
        }
      } else {
        write();
      }
      if (tags.has(HISTORY_PUSH_TAG)) undoManager.stopCapturing();
    }),
    editor.registerCommand(
      UNDO_COMMAND,
      () => {
        if (!blocked) undoManager.undo();
        return true;
      },
      COMMAND_PRIORITY_EDITOR,
    ),
    editor.registerCommand(
      REDO_COMMAND,
      () => {
        if (!blocked) undoManager.redo();
        return true;
      },
      COMMAND_PRIORITY_EDITOR,
    ),
  );

  const dispose = (): void => {
    root.unobserveDeep(onRootChange);
    removeListeners();
    if (undoManagers.get(editor) === undoManager) undoManagers.delete(editor);
    undoManager.destroy();
    if ((root as unknown as { _collabNode?: unknown })._collabNode === binding.root) {
      forgetCollabNodes(root, true);
    }
  };

  const existing = unknownNodeTypes(root, isKnown);
  if (existing.size > 0) {
    block(existing);
  } else if (root.length > 0) {
    if (stale) forgetCollabNodes(root, false);
    try {
      editor.update(
        () => {
          binding.root.applyChildrenYjsDelta(binding, root.toDelta());
          binding.root.syncChildrenFromYjs(binding);
        },
        { discrete: true, tag: COLLABORATION_TAG },
      );
      settle();
    } catch (error) {
      // A page that cannot be read leaves nothing listening to its document.
      dispose();
      throw error;
    }
  }

  return { binding, undoManager, isBlocked: () => blocked, dispose };
}
