import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { useEffect, useRef, type RefObject } from "react";
import type { DerivedText } from "../page-doc/derivedText";
import { clearUnbound, registerDocBridge, type DocBridge } from "../bridge/docBridge";

/** What the editor's document bridge reports to its host. */
export interface DocBridgeCallbacks {
  onReady?: () => void;
  onFirstPaint?: () => void;
  onLocalUpdate?: (update: string) => void;
  onDerived?: (derived: DerivedText) => void;
  /** This editor's presence on the page as JSON, or null; presence is kept only when given. */
  onAwareness?: (clientId: number, state: string | null) => void;
  onUnsupported: () => void;
  /** Each new bridge, and null when it goes. */
  onBridge?: (bridge: DocBridge | null) => void;
}

// The first paint after content arrives is the frame after the one that laid it out.
function afterNextPaint(run: () => void): void {
  requestAnimationFrame(() => setTimeout(run, 0));
}

/**
 * Binds the editor to a fresh mirror of the page document while the page id, presence and fork
 * stay; a new `forkKey` starts a new private fork, null edits the page itself.
 */
export function DocBridgePlugin({
  pageId,
  bridgeRef,
  callbacks,
  forkKey = null,
}: {
  pageId: string;
  bridgeRef: RefObject<DocBridge | null>;
  callbacks: DocBridgeCallbacks;
  forkKey?: string | null;
}) {
  const [editor] = useLexicalComposerContext();
  const latest = useRef(callbacks);
  latest.current = callbacks;
  const runs = useRef(0);
  const withAwareness = callbacks.onAwareness !== undefined;

  useEffect(() => {
    if (runs.current++ > 0) clearUnbound(editor);
    const bridge = registerDocBridge(editor, {
      pageId,
      onLocalUpdate: (update) => latest.current.onLocalUpdate?.(update),
      onDerived: (derived) => latest.current.onDerived?.(derived),
      onUnsupported: () => latest.current.onUnsupported(),
      onAwareness: withAwareness
        ? (clientId, state) => latest.current.onAwareness?.(clientId, state)
        : undefined,
      onFirstUpdate: () => afterNextPaint(() => latest.current.onFirstPaint?.()),
      fork: forkKey !== null,
    });
    bridgeRef.current = bridge;
    latest.current.onBridge?.(bridge);
    latest.current.onReady?.();
    return () => {
      if (bridgeRef.current === bridge) bridgeRef.current = null;
      latest.current.onBridge?.(null);
      bridge.dispose();
    };
  }, [editor, pageId, bridgeRef, withAwareness, forkKey]);

  return null;
}
