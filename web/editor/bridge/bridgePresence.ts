import {
  initLocalState,
  setLocalStateFocus,
  syncCursorPositions,
  type Binding,
  type Provider,
} from "@lexical/yjs";
import { mergeRegister } from "@lexical/utils";
import { BLUR_COMMAND, COMMAND_PRIORITY_EDITOR, FOCUS_COMMAND, type LexicalEditor } from "lexical";
import type { Timers } from "../../sync/timers";
import { BridgeAwareness, bridgeProvider } from "./bridgeAwareness";
import { parseRemoteStates } from "./remoteStates";
import { throttleLatest } from "./throttleLatest";

/** The shortest time between two presence states the editor sends its host. */
export const AWARENESS_INTERVAL_MS = 50;

/** The editor's presence on its page: its own state out to the host, collaborators' cursors in. */
export interface BridgePresence {
  provider: Provider;
  /** Takes the host's JSON list of remote presences; text that is not such a list is ignored. */
  setPresence(json: string): void;
  /** Follows focus and draws remote cursors for a binding; the cleanup sends null and flushes. */
  attach(editor: LexicalEditor, binding: Binding): () => void;
}

/** Presence for one mirror document, sent as JSON through `onAwareness` at most every 50 ms. */
export function createBridgePresence(
  clientId: number,
  onAwareness: (clientId: number, state: string | null) => void,
  timers: Pick<Timers, "setTimeout" | "clearTimeout">,
  now: () => number,
): BridgePresence {
  // Serialised when set: the framework changes its local state object in place.
  const sendJson = throttleLatest(
    (json: string | null) => onAwareness(clientId, json),
    AWARENESS_INTERVAL_MS,
    timers,
    now,
  );
  const awareness = new BridgeAwareness(clientId, (state) =>
    sendJson(state === null ? null : JSON.stringify(state)),
  );
  const provider = bridgeProvider(awareness);

  return {
    provider,
    setPresence(json) {
      const states = parseRemoteStates(json);
      if (states) awareness.setRemote(states);
    },
    attach(editor, binding) {
      const root = editor.getRootElement();
      initLocalState(
        provider,
        "",
        "",
        root !== null && root.ownerDocument.activeElement === root,
        {},
      );
      const redraw = () => syncCursorPositions(binding, provider);
      let container: HTMLElement | null = null;
      // Drawn cursors keep their elements; they are forgotten with their container, so the
      // framework never tries to take them out of a container they are not in.
      const removeContainer = () => {
        container?.remove();
        container = null;
        binding.cursorsContainer = null;
        binding.cursors.clear();
      };
      const focusing = (on: boolean) => () => {
        setLocalStateFocus(provider, "", "", on, {});
        return false;
      };
      awareness.on("update", redraw);
      const stop = mergeRegister(
        editor.registerCommand(FOCUS_COMMAND, focusing(true), COMMAND_PRIORITY_EDITOR),
        editor.registerCommand(BLUR_COMMAND, focusing(false), COMMAND_PRIORITY_EDITOR),
        editor.registerRootListener((element) => {
          removeContainer();
          const editorRoot = element?.closest(".pgw-editor-root");
          if (!element || !editorRoot) return;
          container = element.ownerDocument.createElement("div");
          container.className = "pgw-cursors";
          container.dataset.testid = "remote-cursors";
          container.setAttribute("aria-hidden", "true");
          editorRoot.append(container);
          binding.cursorsContainer = container;
          redraw();
        }),
      );
      return () => {
        awareness.setLocalState(null);
        sendJson.flush();
        removeContainer();
        awareness.off("update", redraw);
        stop();
      };
    },
  };
}
