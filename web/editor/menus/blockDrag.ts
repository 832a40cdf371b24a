import { $isListItemNode } from "@lexical/list";
import { $getNodeByKey, $getRoot, type LexicalEditor, type NodeKey } from "lexical";
import { $moveBlock } from "../blocks/blockMoves";
import { $getNestedWrapper, $isContentItem, $selectBlockEnd } from "../blocks/blockQueries";
import { $indentItem } from "../blocks/indent";
import { $dropAt, $nestParent, type DropTarget } from "./blockDrop";
import { notePlaces, reducedMotion, slideFrom } from "./slide";

/** How long the other blocks glide into their new places after a drop. */
export const SETTLE_MS = 180;
const SETTLE_EASING = "cubic-bezier(0.2, 0.8, 0.2, 1)";
/** The ghost hangs this far below the pointer. */
const GHOST_BELOW_PX = 14;
/** The ghost is grabbed at most this far from its start edge. */
const GHOST_GRAB_MAX_PX = 24;
const GHOST_MAX_HEIGHT_PX = 160;

/** The elements of a block that move with it: the block and its nested list. */
export function blockElements(editor: LexicalEditor, key: NodeKey): HTMLElement[] {
  return editor.getEditorState().read(() => {
    const node = $getNodeByKey(key);
    if (!node) return [];
    const wrapper = $getNestedWrapper(node);
    return [node, wrapper].flatMap(
      (member) => editor.getElementByKey(member?.getKey() ?? "") ?? [],
    );
  });
}

/** A translucent copy of a block that follows the pointer. */
function makeGhost(editor: LexicalEditor, key: NodeKey, lifted: boolean): HTMLElement | null {
  const [element, nested] = blockElements(editor, key);
  if (!element) return null;
  const clean = (copy: HTMLElement) => {
    for (const node of [copy, ...copy.querySelectorAll<HTMLElement>("*")]) {
      node.classList.remove("pgw-drag-source");
      node.removeAttribute("id");
      node.style.removeProperty("transform");
      for (const name of node.getAttributeNames())
        if (name.startsWith("data-lexical")) node.removeAttribute(name);
    }
    return copy;
  };
  let body: HTMLElement = clean(element.cloneNode(true) as HTMLElement);
  const list = element.parentElement;
  if (element.tagName === "LI" && list && (list.tagName === "UL" || list.tagName === "OL")) {
    const shell = clean(list.cloneNode(false) as HTMLElement);
    if (list.tagName === "OL")
      shell.setAttribute("start", String((element as HTMLLIElement).value));
    shell.append(body);
    if (nested) shell.append(clean(nested.cloneNode(true) as HTMLElement));
    body = shell;
  }
  const ghost = document.createElement("div");
  ghost.className = `pgw-drag-ghost${lifted ? " pgw-lifted" : ""}`;
  ghost.dataset.testid = "drag-ghost";
  ghost.setAttribute("aria-hidden", "true");
  ghost.style.width = `${element.getBoundingClientRect().width + 16}px`;
  ghost.style.maxHeight = `${GHOST_MAX_HEIGHT_PX}px`;
  ghost.append(body);
  return ghost;
}

/** One drag of a block from its grip: the ghost, the dimmed source, the drop line and the drop. */
export class BlockDrag {
  private ghost: HTMLElement | null = null;
  private dimmed: HTMLElement[] = [];
  private grab = { x: 0, y: 0 };
  /** Where a touch drag measures its drops from: the block's start edge. */
  private startX = 0;
  readonly nested: boolean;
  target: DropTarget | null = null;

  constructor(
    private readonly editor: LexicalEditor,
    private readonly anchorElem: HTMLElement,
    readonly key: NodeKey,
    private readonly showLine: (target: DropTarget | null) => void,
  ) {
    this.nested = editor.getEditorState().read(() => $isContentItem($getNodeByKey(key)));
  }

  /** Shows the ghost at the pointer and dims the block. */
  begin(x: number, y: number, options: { lifted?: boolean; rtl?: boolean } = {}): void {
    const elements = blockElements(this.editor, this.key);
    const rect = elements[0]?.getBoundingClientRect();
    if (!rect) return;
    this.anchorElem.classList.add("pgw-is-dragging");
    for (const element of elements) element.classList.add("pgw-drag-source");
    this.dimmed = elements;
    this.startX = options.rtl ? rect.right : rect.left;
    const start = options.rtl ? rect.right - x : x - rect.left;
    this.grab = options.lifted
      ? { x: x - rect.left + 8, y: y - rect.top }
      : { x: Math.min(GHOST_GRAB_MAX_PX, Math.max(0, start)), y: y - rect.top };
    this.ghost = makeGhost(this.editor, this.key, options.lifted ?? false);
    if (this.ghost) document.body.append(this.ghost);
    this.ghost?.classList.add(
      ...[...this.anchorElem.classList].filter((name) => name === "pgw-theme" || name === "dark"),
    );
    if (this.ghost) this.ghost.style.cssText += this.anchorElem.style.cssText;
  }

  /** Moves the ghost and works out where the block would land. */
  moveTo(
    x: number,
    y: number,
    options: { touchDx?: number; depth?: "nest" | "out" | "same" } = {},
  ): void {
    if (this.ghost) {
      const below = options.touchDx === undefined ? GHOST_BELOW_PX : 0;
      const left =
        options.touchDx === undefined
          ? x - this.grab.x
          : x - options.touchDx - this.grab.x + Math.max(-40, Math.min(40, options.touchDx));
      this.ghost.style.transform = `translate(${left}px, ${y - this.grab.y + below}px)${options.touchDx === undefined ? "" : " scale(1.02)"}`;
    }
    const anchor = this.anchorElem.getBoundingClientRect();
    const editor = this.editor;
    const target = editor.getEditorState().read(() => {
      const keys = $getRoot().getChildrenKeys();
      const dropX = options.touchDx === undefined ? x : this.startX + options.touchDx;
      const drag = { key: this.key, nested: this.nested };
      const found = $dropAt(editor, keys, dropX, y, drag, anchor);
      if (!found || options.depth !== "nest" || !this.nested) return found;
      const parent = $nestParent(this.key, found);
      if (!parent) return found;
      const element = editor.getElementByKey(parent.getKey());
      const marker = element?.parentElement?.getBoundingClientRect();
      const own = element?.getBoundingClientRect();
      const indent = own ? own.left - anchor.left : found.indent;
      const step = own && marker ? Math.max(16, own.left - marker.left) : 16;
      return {
        ...found,
        key: parent.getKey(),
        position: "after" as const,
        indent: indent + step,
        nest: true,
      };
    });
    this.target = target;
    this.showLine(target);
  }

  /** Ends the drag; with a target the block moves there in one step and the others glide. */
  finish(target: DropTarget | null): void {
    const ghostRect = this.ghost?.getBoundingClientRect() ?? null;
    this.ghost?.remove();
    this.ghost = null;
    this.anchorElem.classList.remove("pgw-is-dragging");
    for (const element of this.dimmed) element.classList.remove("pgw-drag-source");
    this.dimmed = [];
    this.showLine(null);
    if (!target) return;
    const motion = !reducedMotion();
    const places = motion ? notePlaces(this.nearbyElements()) : new Map<HTMLElement, number>();
    let movedKey: NodeKey | null = null;
    this.editor.update(
      () => {
        const block = $getNodeByKey(this.key);
        const reference = $getNodeByKey(target.key);
        if (!block || !reference) return;
        let moved = $moveBlock(block, reference, target.position);
        if (target.nest && $isListItemNode(moved) && $isContentItem(moved)) {
          $indentItem(moved);
          moved = $getNodeByKey(moved.getKey()) ?? moved;
        }
        $selectBlockEnd(moved);
        movedKey = moved.getKey();
      },
      { discrete: true },
    );
    if (!motion) return;
    const moved = movedKey ? this.editor.getElementByKey(movedKey) : null;
    if (moved && ghostRect) places.set(moved, ghostRect.top);
    slideFrom(places, SETTLE_MS, SETTLE_EASING);
  }

  /** The blocks within a viewport's height of the view, list items one by one. */
  private nearbyElements(): HTMLElement[] {
    const root = this.editor.getRootElement();
    if (!root) return [];
    const low = -window.innerHeight;
    const high = 2 * window.innerHeight;
    const found: HTMLElement[] = [];
    const visit = (parent: Element) => {
      const children = [...parent.children].filter(
        (child): child is HTMLElement => child instanceof HTMLElement,
      );
      // Blocks are in page order, so the first one in view is found by halving.
      let first = 0;
      let last = children.length;
      while (first < last) {
        const middle = (first + last) >> 1;
        if (children[middle]!.getBoundingClientRect().bottom < low) first = middle + 1;
        else last = middle;
      }
      for (const child of children.slice(first)) {
        if (child.getBoundingClientRect().top > high) break;
        if (child.tagName === "UL" || child.tagName === "OL") visit(child);
        else found.push(child);
      }
    };
    visit(root);
    return found;
  }
}
