// A compact notation for layouts in tests and benchmarks. A pane is written as its tabs separated
// by spaces; a tab as "id:" and its history separated by commas, the current entry marked "^"
// unless it is the last; "*" after a tab marks the active tab (else the first), "~" the preview.
// "t1:A,B^,C* t2:" is a pane whose active tab t1 shows B, and a blank tab t2.
import { paneOrder } from "./queries";
import type { LayoutNode, LayoutPane, LayoutTab, SplitDir, TabLayout } from "./types";

function parseTab(text: string): { tab: LayoutTab; active: boolean; preview: boolean } {
  const active = text.includes("*");
  const preview = text.includes("~");
  const [id = "", rest = ""] = text.replace(/[*~]/g, "").split(":");
  const entries = rest === "" ? [] : rest.split(",");
  const marked = entries.findIndex((entry) => entry.endsWith("^"));
  const history = entries.map((entry) => entry.replace("^", ""));
  const index = marked >= 0 ? marked : Math.max(0, history.length - 1);
  return { tab: { id, history, index }, active, preview };
}

/** A pane from its notation. */
export function pane(id: string, text: string): LayoutPane {
  const tabs = text.trim().split(/\s+/).map(parseTab);
  const active = tabs.find((entry) => entry.active) ?? tabs[0]!;
  const preview = tabs.find((entry) => entry.preview);
  const result: LayoutPane = {
    id,
    tabs: tabs.map((entry) => entry.tab),
    activeTabId: active.tab.id,
  };
  return preview ? { ...result, previewTabId: preview.tab.id } : result;
}

/** A leaf. */
export function leaf(paneId: string): LayoutNode {
  return { kind: "pane", paneId };
}

/** A split with an id, children and sizes (equal when left out). */
export function split(
  id: string,
  dir: SplitDir,
  children: LayoutNode[],
  sizes = children.map(() => 1 / children.length),
): LayoutNode {
  return { kind: "split", id, dir, children, sizes };
}

/** A layout from panes in notation; one pane is the whole tree, several sit in a row by default. */
export function layoutOf(
  panes: Record<string, string>,
  options: { root?: LayoutNode; focus?: string } = {},
): TabLayout {
  const ids = Object.keys(panes);
  const root =
    options.root ?? (ids.length === 1 ? leaf(ids[0]!) : split("s-root", "row", ids.map(leaf)));
  return {
    root,
    panes: Object.fromEntries(ids.map((id) => [id, pane(id, panes[id]!)])),
    focusedPaneId: options.focus ?? ids[0]!,
    closed: [],
  };
}

function tabText(paneValue: LayoutPane, tab: LayoutTab): string {
  const history = tab.history
    .map((entry, at) => (at === tab.index && at !== tab.history.length - 1 ? entry + "^" : entry))
    .join(",");
  const active = paneValue.activeTabId === tab.id ? "*" : "";
  const preview = paneValue.previewTabId === tab.id ? "~" : "";
  return `${tab.id}:${history}${active}${preview}`;
}

/** Each pane in order as its notation, the focused pane marked with "@". */
export function describePanes(layout: TabLayout): Record<string, string> {
  return Object.fromEntries(
    paneOrder(layout).map((id) => {
      const value = layout.panes[id]!;
      const text = value.tabs.map((tab) => tabText(value, tab)).join(" ");
      return [id === layout.focusedPaneId ? "@" + id : id, text];
    }),
  );
}

/** The tree as text, sizes to three decimals: "row(p1 .5, column(p2 .5, p3 .5) .5)". */
export function describeTree(node: LayoutNode): string {
  if (node.kind === "pane") return node.paneId;
  const parts = node.children.map(
    (child, at) =>
      `${describeTree(child)} ${String(+(node.sizes[at] ?? 0).toFixed(3)).replace(/^0\./, ".")}`,
  );
  return `${node.dir}(${parts.join(", ")})`;
}
