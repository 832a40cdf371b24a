import { ChevronRight, MoreHorizontal } from "lucide-react";
import { memo, useEffect, useRef, useState } from "react";
import { clearJustCreated, isJustCreated } from "../../workspace/justCreated";
import type { SectionSort } from "../../workspace/sections";
import type { TreeNode } from "../../workspace/tree";
import { useWebDrag } from "../drag/useWebDrag";
import { displayTitle } from "../pageMenu/displayTitle";
import { usePageMenu } from "../pageMenu/usePageMenu";
import { PageGlyph } from "./PageGlyph";
import { useTree } from "./treeContext";
import { useLongPress } from "./useLongPress";

/** One page of a section's tree, with its sub-pages while it is expanded. */
export const PageRow = memo(function PageRow({
  node,
  sort,
  source = "tree",
}: {
  node: TreeNode;
  sort: SectionSort;
  source?: "tree" | "favorite";
}) {
  const tree = useTree();
  const { metrics } = tree;
  const expanded = tree.expanded.has(node.id) && source === "tree";
  const title = displayTitle(node.title);
  const menu = usePageMenu(node.id);
  const rowRef = useRef<HTMLDivElement>(null);
  const [entering] = useState(() => source === "tree" && isJustCreated(node.id));
  useEffect(() => {
    if (entering) clearJustCreated(node.id);
  }, [entering, node.id]);
  const longPress = useLongPress((at) => menu.open(at, rowRef.current));
  const drop =
    tree.dropTarget?.id === node.id && source === "tree" ? tree.dropTarget.position : null;
  const drag = useWebDrag({
    id: node.id,
    label: `${node.icon ? `${node.icon} ` : ""}${title}`,
    source,
    origin: tree.origin,
    canDrop:
      source === "tree"
        ? (dragged, position) => tree.canDropOnRow(dragged, node.id, position, sort)
        : () => false,
    onOver: source === "tree" ? tree.setDropTarget : undefined,
    onDrop: (dragged, position) => tree.dropOnRow(dragged, node.id, position),
  });
  const indent = metrics.rowPadLeft + (source === "tree" ? node.depth : 0) * metrics.indent;
  const hasChildren = source === "tree" && node.children.length > 0;

  return (
    <li
      role="treeitem"
      aria-expanded={hasChildren ? expanded : undefined}
      aria-selected={tree.activeId === node.id}
      data-testid={source === "tree" ? `sidebar-page-${node.id}` : `sidebar-favorite-${node.id}`}
      data-depth={node.depth}
    >
      <div
        ref={rowRef}
        data-row-id={source === "tree" ? node.id : undefined}
        data-drop={drop ?? undefined}
        className={
          "pgw-tree-row group relative mx-1 flex items-center gap-1 rounded-md pr-1 " +
          (tree.activeId === node.id ? "bg-accent text-accent-foreground" : "hover:bg-accent/60") +
          (entering ? " pgw-row-enter" : "")
        }
        style={{ minHeight: metrics.rowMinHeight, paddingLeft: indent }}
        onContextMenu={(event) => {
          event.preventDefault();
          menu.open({ x: event.clientX, y: event.clientY }, rowRef.current);
        }}
        {...drag}
      >
        {drop && (
          <span
            aria-hidden
            data-testid="tree-drop-indicator"
            className={
              drop === "inside"
                ? "pointer-events-none absolute inset-0 rounded-md bg-primary/15 ring-1 ring-primary"
                : "pointer-events-none absolute right-1 h-0.5 rounded bg-primary " +
                  (drop === "before" ? "-top-px" : "-bottom-px")
            }
            style={drop === "inside" ? undefined : { left: indent }}
          />
        )}
        {source === "tree" ? (
          <button
            type="button"
            tabIndex={-1}
            aria-label={expanded ? "Collapse" : "Expand"}
            data-testid={`sidebar-chevron-${node.id}`}
            className={
              "flex shrink-0 items-center justify-center rounded text-muted-foreground hover:bg-accent " +
              (hasChildren ? "" : "invisible")
            }
            style={{ width: metrics.chevron + 4, height: metrics.chevron + 4 }}
            onClick={() => tree.toggleExpanded(node.id)}
          >
            <ChevronRight
              aria-hidden
              size={metrics.chevron}
              className={"transition-transform " + (expanded ? "rotate-90" : "")}
            />
          </button>
        ) : null}
        <button
          type="button"
          data-testid={
            source === "tree" ? `sidebar-open-${node.id}` : `sidebar-open-favorite-${node.id}`
          }
          data-open-page={node.id}
          className="flex min-w-0 flex-1 items-center gap-2 text-left outline-none"
          style={{ fontSize: metrics.rowFont, lineHeight: `${metrics.rowLineHeight}px` }}
          onClick={(event) => {
            if (longPress.fired.current) return;
            tree.openPage(node.id, event);
          }}
          {...longPress.props}
        >
          <PageGlyph
            icon={node.icon}
            imageSrc={node.iconImage ? tree.mediaUrl(node.iconImage) : null}
            size={metrics.glyph}
          />
          <span className={"truncate " + (node.title.trim() ? "" : "text-muted-foreground")}>
            {title}
          </span>
          {node.template && (
            <span className="shrink-0 rounded bg-muted px-1 text-[11px] text-muted-foreground">
              Template
            </span>
          )}
        </button>
        <button
          type="button"
          aria-label="Page menu"
          title="Page menu"
          data-testid={
            source === "tree" ? `sidebar-menu-${node.id}` : `sidebar-favorite-menu-${node.id}`
          }
          className={
            "flex shrink-0 items-center justify-center rounded text-muted-foreground hover:bg-accent hover:text-foreground " +
            (menu.isOpen ? "" : "pgw-hover-only")
          }
          style={{ width: metrics.hitBox, height: metrics.hitBox }}
          onClick={(event) => menu.open(event.currentTarget, event.currentTarget)}
        >
          <MoreHorizontal aria-hidden size={metrics.smallIcon} />
        </button>
      </div>
      {menu.menu}
      {expanded && hasChildren && (
        <ul role="group">
          {node.children.map((child) => (
            <PageRow key={child.id} node={child} sort={sort} />
          ))}
        </ul>
      )}
    </li>
  );
});
