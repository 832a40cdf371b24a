import { $isListItemNode } from "@lexical/list";
import { $getNearestNodeFromDOMNode, type LexicalEditor, type LexicalNode } from "lexical";
import { $setToggleOpen } from "../blocks/blockQueries";
import { $isCalloutNode, CALLOUT_EMOJIS } from "../nodes/CalloutNode";
import { $isToggleNode } from "../nodes/ToggleNode";

/** Width of the toggle arrow's and callout emoji's hit zone at a block's inline start. */
export const HIT_ZONE_PX = 28;

/** Whether a point lies within the hit zone at an element's inline start (the right in RTL). */
export function inStartZone(
  box: { left: number; right: number },
  x: number,
  rtl: boolean,
  width = HIT_ZONE_PX,
): boolean {
  return rtl ? x >= box.right - width && x <= box.right : x >= box.left && x <= box.left + width;
}

/** The callout emoji that follows this one, wrapping around. */
export function nextCalloutEmoji(emoji: string): string {
  const index = CALLOUT_EMOJIS.indexOf(emoji as (typeof CALLOUT_EMOJIS)[number]);
  return CALLOUT_EMOJIS[(index + 1) % CALLOUT_EMOJIS.length] ?? emoji;
}

const isRtl = (element: Element) => getComputedStyle(element).direction === "rtl";

function $nodeOf<T extends LexicalNode>(
  element: Element,
  is: (node: LexicalNode | null) => node is T,
): T | null {
  let node = $getNearestNodeFromDOMNode(element);
  while (node && !is(node)) node = node.getParent();
  return node;
}

/** Presses on the toggle arrow, the callout emoji and right-to-left check boxes. */
export function registerBlockMouse(editor: LexicalEditor): () => void {
  const onMouseDown = (event: MouseEvent) => {
    if (event.button !== 0 || !(event.target instanceof Element)) return;
    const target = event.target;
    const title = target.closest(".pgw-toggle-title");
    if (title && inStartZone(title.getBoundingClientRect(), event.clientX, isRtl(title))) {
      event.preventDefault();
      editor.update(() => {
        const toggle = $nodeOf(title, $isToggleNode);
        if (toggle) $setToggleOpen(toggle, !toggle.isOpen());
      });
      return;
    }
    if (!editor.isEditable()) return;
    if (
      target.matches(".pgw-callout") &&
      inStartZone(target.getBoundingClientRect(), event.clientX, isRtl(target))
    ) {
      event.preventDefault();
      editor.update(() => {
        const callout = $nodeOf(target, $isCalloutNode);
        callout?.setEmoji(nextCalloutEmoji(callout.getEmoji()));
      });
      return;
    }
    if (target.matches('li[role="checkbox"]') && isRtl(target)) {
      const box = target.getBoundingClientRect();
      if (!inStartZone(box, event.clientX, true)) return;
      event.preventDefault();
      editor.update(() => $nodeOf(target, $isListItemNode)?.toggleChecked());
    }
  };
  return editor.registerRootListener((root, previous) => {
    previous?.removeEventListener("mousedown", onMouseDown);
    root?.addEventListener("mousedown", onMouseDown);
  });
}
