import { scrollingAncestor } from "../ui/metrics/scrollingAncestor";

/**
 * How far beyond the scrolled view, as a share of its height, a block counts as near. Blocks that
 * far off are about to scroll in; the browser skips laying out those further away, and measuring
 * text in one of them lays it out on its own.
 */
const NEAR_SHARE = 0.5;

/**
 * Which of the editor's top-level blocks are in or near the scrolled view. Blocks left out are
 * watched, and `onNear` runs once one of them comes near, so their items are measured before they
 * show. A block's own box is read without laying out its text.
 */
export class NearBlocks {
  private readonly observer: IntersectionObserver | null = null;
  private readonly near = new Set<Element>();
  private readonly watched = new Set<Element>();
  private deferred = new Set<Element>();
  private scroller: Element | null | undefined;
  private view = { top: -Infinity, bottom: Infinity };

  constructor(
    private readonly editorRoot: () => HTMLElement | null,
    private readonly onNear: () => void,
  ) {
    const root = editorRoot();
    if (typeof IntersectionObserver === "undefined" || !root) return;
    this.scroller = scrollingAncestor(root);
    this.observer = new IntersectionObserver((entries) => this.seen(entries), {
      root: this.scroller,
      rootMargin: `${NEAR_SHARE * 100}% 0px`,
    });
  }

  /** Starts a draw: reads the view once. */
  begin(): void {
    const root = this.editorRoot();
    if (!this.observer || !root) {
      this.view = { top: -Infinity, bottom: Infinity };
      return;
    }
    const box = this.scroller?.getBoundingClientRect() ?? {
      top: 0,
      bottom: window.innerHeight,
      height: window.innerHeight,
    };
    const reach = box.height * NEAR_SHARE;
    this.view = { top: box.top - reach, bottom: box.bottom + reach };
    this.deferred = new Set();
  }

  /** The top-level blocks a range starts and ends in, or null when it is not in the editor. */
  blocksOf(range: Range): [Element, Element] | null {
    const root = this.editorRoot();
    if (!root) return null;
    const first = topBlock(root, range.startContainer);
    const last = topBlock(root, range.endContainer);
    return first && last ? [first, last] : null;
  }

  /** Whether a range's blocks are near the view; those that are not are watched from now on. */
  isNear([first, last]: [Element, Element]): boolean {
    if (!this.observer) return true;
    this.watch(first);
    this.watch(last);
    if (this.near.has(first) || this.near.has(last)) return true;
    const start = first.getBoundingClientRect();
    const bottom = last === first ? start.bottom : last.getBoundingClientRect().bottom;
    const top = start.top;
    if (bottom >= this.view.top && top <= this.view.bottom) return true;
    this.deferred.add(first);
    this.deferred.add(last);
    return false;
  }

  /** Ends a draw: stops watching blocks that no longer hold an item. */
  end(used: ReadonlySet<Element>): void {
    if (!this.observer) return;
    for (const block of this.watched)
      if (!used.has(block) || !block.isConnected) {
        this.observer.unobserve(block);
        this.watched.delete(block);
        this.near.delete(block);
      }
  }

  dispose(): void {
    this.observer?.disconnect();
  }

  private watch(block: Element) {
    if (this.watched.has(block)) return;
    this.watched.add(block);
    this.observer?.observe(block);
  }

  private seen(entries: IntersectionObserverEntry[]) {
    let wanted = false;
    for (const entry of entries) {
      if (entry.isIntersecting) {
        this.near.add(entry.target);
        if (this.deferred.has(entry.target)) wanted = true;
      } else this.near.delete(entry.target);
    }
    if (wanted) this.onNear();
  }
}

/** The editor's top-level block holding a node. */
function topBlock(root: HTMLElement, node: Node): Element | null {
  let current: Node | null = node;
  while (current && current.parentNode !== root) current = current.parentNode;
  return current instanceof Element ? current : null;
}
