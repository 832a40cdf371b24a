import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import {
  $getNearestNodeFromDOMNode,
  $getNodeByKey,
  $getSelection,
  $isRangeSelection,
  SKIP_DOM_SELECTION_TAG,
  type LexicalEditor,
  type LexicalNode,
  type NodeKey,
} from "lexical";
import { useEffect, useRef } from "react";
import { $getNestedWrapper } from "../blocks/blockQueries";
import {
  $canIndentBlocks,
  $indentBlocks,
  $indentTarget,
  $selectionTargets,
} from "../blocks/indent";
import { notePlaces, reducedMotion, slideFrom } from "./slide";
import { SwipeTracker, type SwipeAllowed } from "./swipeMath";
import "./swipes.css";

const SETTLE_MS = 220;
const SETTLE_EASING = "cubic-bezier(0.34, 1.36, 0.64, 1)";
const HINT_PX = 28;

interface Gesture {
  id: number;
  tracker: SwipeTracker;
  keys: NodeKey[];
  elements: HTMLElement[];
  motion: boolean;
  allowed: SwipeAllowed | null;
  edges: { left: number; right: number; mid: number } | null;
  hint: HTMLElement | null;
  armed: boolean;
}

/** The blocks a swipe on one of them moves: the selected blocks, the selection's, or it alone. */
function $swipedBlocks(touched: LexicalNode, selectedElements: readonly Element[]): LexicalNode[] {
  const selected = selectedElements.flatMap((element) => {
    const node = $getNearestNodeFromDOMNode(element);
    const target = node ? $indentTarget(node) : null;
    return target ? [target] : [];
  });
  if (selected.some((node) => node.is(touched))) return selected;
  const selection = $getSelection();
  if ($isRangeSelection(selection) && !selection.isCollapsed()) {
    const targets = $selectionTargets(selection);
    if (targets.length > 1 && targets.some((node) => node.is(touched))) return targets;
  }
  return [touched];
}

function elementsOf(editor: LexicalEditor, keys: readonly NodeKey[]): HTMLElement[] {
  return editor.getEditorState().read(() =>
    keys.flatMap((key) => {
      const node = $getNodeByKey(key);
      const wrapper = node ? $getNestedWrapper(node) : null;
      return [node, wrapper].flatMap(
        (member) => editor.getElementByKey(member?.getKey() ?? "") ?? [],
      );
    }),
  );
}

/** A quick sideways swipe on a block indents or outdents it, or all the selected blocks. */
export function SwipeIndentPlugin({ onHaptic }: { onHaptic?: () => void }) {
  const [editor] = useLexicalComposerContext();
  const latest = useRef({ onHaptic });
  latest.current = { onHaptic };

  useEffect(() => {
    let gesture: Gesture | null = null;
    // The press that starts a touch clears the block selection before the touch begins.
    let selectedAtPress: Element[] = [];
    const notePress = (event: PointerEvent) => {
      const root = editor.getRootElement();
      if (event.pointerType !== "touch" || !root?.contains(event.target as Node)) return;
      selectedAtPress = [...root.querySelectorAll(".pgw-block-selected")];
    };
    document.addEventListener("pointerdown", notePress, true);

    const reset = (current: Gesture) => {
      for (const element of current.elements) element.style.removeProperty("transform");
      current.hint?.remove();
    };
    const cancel = () => {
      if (gesture) reset(gesture);
      gesture = null;
    };

    const start = (event: TouchEvent) => {
      cancel();
      if (event.touches.length !== 1 || !editor.isEditable()) return;
      const touch = event.touches[0]!;
      const keys = editor.read(() => {
        const node = $getNearestNodeFromDOMNode(event.target as Node);
        const touched = node ? $indentTarget(node) : null;
        return touched
          ? $swipedBlocks(touched, selectedAtPress).map((block) => block.getKey())
          : [];
      });
      if (keys.length === 0) return;
      const first = editor.getElementByKey(keys[0]!);
      const rtl = first ? getComputedStyle(first).direction === "rtl" : false;
      gesture = {
        id: touch.identifier,
        tracker: new SwipeTracker(touch.clientX, touch.clientY, event.timeStamp, rtl),
        keys,
        elements: elementsOf(editor, keys),
        motion: !reducedMotion(),
        allowed: null,
        edges: null,
        hint: null,
        armed: false,
      };
    };

    const move = (event: TouchEvent) => {
      const current = gesture;
      if (!current) return;
      if (event.touches.length !== 1) return cancel();
      const touch = event.touches[0]!;
      const phase = current.tracker.move(touch.clientX, touch.clientY, event.timeStamp);
      if (phase === "rejected") return cancel();
      if (phase !== "swiping") return;
      event.preventDefault();
      if (!current.allowed) {
        current.allowed = editor.getEditorState().read(() => {
          const nodes = current.keys.flatMap((key) => $getNodeByKey(key) ?? []);
          return {
            indent: $canIndentBlocks(nodes, "indent"),
            outdent: $canIndentBlocks(nodes, "outdent"),
          };
        });
        current.edges = edgesOf(editor, current.keys[0]!);
      }
      const allowed = current.allowed;
      const indicator = current.tracker.indicator(allowed);
      showHint(editor, current, indicator);
      if (indicator?.state === "armed" && !current.armed) latest.current.onHaptic?.();
      current.armed = indicator?.state === "armed";
      if (current.motion) {
        const follow = current.tracker.follow(allowed);
        for (const element of current.elements) element.style.transform = `translateX(${follow}px)`;
      }
    };

    const end = (event: TouchEvent) => {
      const current = gesture;
      if (!current) return;
      const lifted = [...event.changedTouches].some((touch) => touch.identifier === current.id);
      if (!lifted) return;
      gesture = null;
      const swiping = current.tracker.phase === "swiping";
      if (swiping) event.preventDefault();
      const places = notePlaces(current.elements, "x");
      reset(current);
      const direction = current.allowed ? current.tracker.end(current.allowed) : null;
      if (direction)
        editor.update(
          () => {
            const nodes = current.keys.flatMap((key) => $getNodeByKey(key) ?? []);
            $indentBlocks(nodes, direction);
          },
          { discrete: true, tag: SKIP_DOM_SELECTION_TAG },
        );
      if (!current.motion || !swiping) return;
      slideFrom(places, SETTLE_MS, SETTLE_EASING, "x");
    };

    const stopRoot = editor.registerRootListener((root, previous) => {
      previous?.removeEventListener("touchstart", start);
      previous?.removeEventListener("touchmove", move);
      previous?.removeEventListener("touchend", end);
      previous?.removeEventListener("touchcancel", cancel);
      cancel();
      if (!root) return;
      root.addEventListener("touchstart", start, { passive: true });
      root.addEventListener("touchmove", move, { passive: false });
      root.addEventListener("touchend", end, { passive: false });
      root.addEventListener("touchcancel", cancel);
    });
    return () => {
      stopRoot();
      document.removeEventListener("pointerdown", notePress, true);
    };
  }, [editor]);

  return null;
}

/** A block's start and end edges (its marker box for list items) and the middle of its line. */
function edgesOf(editor: LexicalEditor, key: NodeKey): Gesture["edges"] {
  const element = editor.getElementByKey(key);
  const container = element?.closest(".pgw-editor-root");
  if (!element || !container) return null;
  const frame = container.getBoundingClientRect();
  const box = (element.tagName === "LI" ? element.parentElement : element) ?? element;
  const rect = box.getBoundingClientRect();
  const line = parseFloat(getComputedStyle(element).lineHeight);
  const top = element.getBoundingClientRect().top - frame.top;
  return {
    left: rect.left - frame.left,
    right: rect.right - frame.left,
    mid: top + (Number.isFinite(line) ? line : 24) / 2,
  };
}

function showHint(
  editor: LexicalEditor,
  gesture: Gesture,
  indicator: ReturnType<SwipeTracker["indicator"]>,
): void {
  if (!indicator || !gesture.edges) {
    gesture.hint?.remove();
    gesture.hint = null;
    return;
  }
  if (!gesture.hint) {
    const container = editor.getRootElement()?.closest(".pgw-editor-root");
    if (!container) return;
    const hint = document.createElement("div");
    hint.className = "pgw-swipe-hint";
    hint.dataset.testid = "swipe-hint";
    hint.setAttribute("aria-hidden", "true");
    container.append(hint);
    gesture.hint = hint;
  }
  const hint = gesture.hint;
  const reveal = gesture.motion ? indicator.reveal : HINT_PX;
  const inset = Math.max(HINT_PX / 2, reveal / 2);
  const centre =
    indicator.side === "left" ? gesture.edges.left + inset : gesture.edges.right - inset;
  hint.textContent = indicator.arrow === "right" ? "\u2192" : "\u2190";
  hint.dataset.state = indicator.state;
  hint.dataset.direction = indicator.direction;
  hint.style.left = `${centre - HINT_PX / 2}px`;
  hint.style.top = `${gesture.edges.mid - HINT_PX / 2}px`;
  hint.style.opacity = String(gesture.motion ? Math.min(1, reveal / 24) : 1);
}
