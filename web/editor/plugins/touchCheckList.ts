import { $isListItemNode } from "@lexical/list";
import { mergeRegister } from "@lexical/utils";
import {
  $getNearestNodeFromDOMNode,
  $getNodeByKey,
  SKIP_DOM_SELECTION_TAG,
  SKIP_SELECTION_FOCUS_TAG,
  type LexicalEditor,
  type NodeKey,
} from "lexical";
import { isCheckboxTap } from "./checkboxTap";
import { TAP_SLOP_PX } from "./clickBelow";

interface Press {
  finger: number;
  x: number;
  y: number;
  key: NodeKey;
}

const CHECK_ITEM = 'li[role="checkbox"]';

function directionOf(element: Element): "ltr" | "rtl" {
  return getComputedStyle(element).direction === "rtl" ? "rtl" : "ltr";
}

function hits(item: Element, x: number, y: number): boolean {
  return isCheckboxTap(x, y, item.getBoundingClientRect(), directionOf(item));
}

/**
 * The check item whose box a touch hits: a leaf `li` directly in a check list (never a sub-list's
 * wrapper). Just outside an item's start edge the touch lands on the list's own padding, so a
 * touch on the list itself counts for the item beside it.
 */
function checkItemAt(target: EventTarget | null, x: number, y: number): HTMLElement | null {
  if (!(target instanceof HTMLElement)) return null;
  if (target.matches(CHECK_ITEM)) return hits(target, x, y) ? target : null;
  if (!target.matches("ul, ol")) return null;
  for (const child of Array.from(target.children)) {
    if (child instanceof HTMLElement && child.matches(CHECK_ITEM) && hits(child, x, y))
      return child;
  }
  return null;
}

function dropTabStops(root: HTMLElement): void {
  for (const item of root.querySelectorAll(`${CHECK_ITEM}[tabindex]`)) {
    item.removeAttribute("tabindex");
  }
}

/**
 * Check boxes for touch screens: a tap on or near the box toggles the item without moving the
 * caret or raising the keyboard, and a tap that turns into a scroll does nothing.
 */
export function registerTouchCheckList(
  editor: LexicalEditor,
  onHaptic: (() => void) | undefined,
): () => void {
  let press: Press | null = null;

  const onTouchStart = (event: TouchEvent) => {
    press = null;
    const touch = event.touches[0];
    if (event.touches.length !== 1 || !touch || !editor.isEditable()) return;
    const item = checkItemAt(event.target, touch.clientX, touch.clientY);
    if (!item) return;
    const key = editor.read(() => $getNearestNodeFromDOMNode(item)?.getKey());
    if (key === undefined) return;
    event.preventDefault();
    press = { finger: touch.identifier, x: touch.clientX, y: touch.clientY, key };
  };
  const fingerOf = (event: TouchEvent) =>
    Array.from(event.changedTouches).find((touch) => touch.identifier === press?.finger);
  const onTouchMove = (event: TouchEvent) => {
    const touch = fingerOf(event);
    if (
      press &&
      touch &&
      Math.hypot(touch.clientX - press.x, touch.clientY - press.y) > TAP_SLOP_PX
    )
      press = null;
  };
  const onTouchEnd = (event: TouchEvent) => {
    const touch = fingerOf(event);
    const pressed = press;
    if (!pressed || !touch) return;
    press = null;
    if (Math.hypot(touch.clientX - pressed.x, touch.clientY - pressed.y) > TAP_SLOP_PX) return;
    event.preventDefault();
    let checked = false;
    editor.update(
      () => {
        const node = $getNodeByKey(pressed.key);
        if (!$isListItemNode(node)) return;
        node.toggleChecked();
        checked = node.getChecked() === true;
      },
      {
        tag: [SKIP_DOM_SELECTION_TAG, SKIP_SELECTION_FOCUS_TAG],
        onUpdate: () => {
          if (checked) onHaptic?.();
        },
      },
    );
  };
  const onTouchCancel = () => {
    press = null;
  };

  return mergeRegister(
    editor.registerRootListener((root, previous) => {
      previous?.removeEventListener("touchstart", onTouchStart);
      previous?.removeEventListener("touchmove", onTouchMove);
      previous?.removeEventListener("touchend", onTouchEnd);
      previous?.removeEventListener("touchcancel", onTouchCancel);
      if (!root) return;
      root.addEventListener("touchstart", onTouchStart, { passive: false });
      root.addEventListener("touchmove", onTouchMove, { passive: true });
      root.addEventListener("touchend", onTouchEnd, { passive: false });
      root.addEventListener("touchcancel", onTouchCancel);
      dropTabStops(root);
    }),
    // The framework's list items put a tab stop on every check item as they render.
    editor.registerUpdateListener(() => {
      const root = editor.getRootElement();
      if (root) dropTabStops(root);
    }),
  );
}
