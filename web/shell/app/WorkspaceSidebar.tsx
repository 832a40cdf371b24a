import { CalendarDays, ChevronRight, Copy, FilePlus, Plus, Trash2 } from "lucide-react";
import { useEffect, type ReactNode } from "react";
import { navigate } from "../../routes/location";
import { useFeedback } from "../../ui/feedback/FeedbackProvider";
import { Icon } from "../../ui/kit/Icon";
import type { TreeNode } from "../../workspace/tree";
import { useWorkspace } from "../../workspace/workspaceContext";
import { perfMark } from "../startupMarks";
import type { NavMetrics } from "./navMetrics";
import { endPageDrag, startPageDrag } from "./pageDrag";
import { useNavigateToPage } from "./useNavigateToPage";

function RowButton({
  label,
  testId,
  onClick,
  children,
}: {
  label: string;
  testId: string;
  onClick: () => void;
  children: ReactNode;
}) {
  return (
    <button
      type="button"
      aria-label={label}
      title={label}
      data-testid={testId}
      onClick={onClick}
      className="rounded px-1 text-xs text-muted-foreground hover:bg-accent hover:text-foreground"
    >
      {children}
    </button>
  );
}

function PageRow({
  node,
  siblings,
  metrics,
}: {
  node: TreeNode;
  siblings: TreeNode[];
  metrics: NavMetrics;
}) {
  const ws = useWorkspace();
  const { confirm } = useFeedback();
  const index = siblings.findIndex((sibling) => sibling.id === node.id);
  const previous = index > 0 ? siblings[index - 1] : undefined;
  const open = useNavigateToPage();
  const rename = () =>
    confirm({
      title: "Rename page",
      field: { initial: node.title, placeholder: "Untitled", testID: "rename-page-field" },
      confirmLabel: "Rename",
      confirmTestID: "rename-page-confirm",
      onConfirm: async (title) => ws.renamePage(node.id, title),
    });
  return (
    <li data-testid={`sidebar-page-${node.id}`} data-depth={node.depth}>
      <div
        className="group flex items-center gap-1 pr-1"
        style={{
          minHeight: metrics.rowMinHeight,
          paddingLeft: metrics.rowPadLeft + node.depth * metrics.indent,
        }}
      >
        <Icon
          as={ChevronRight}
          size={metrics.chevron}
          className={node.children.length ? "text-muted-foreground" : "invisible"}
        />
        <button
          type="button"
          data-testid={`sidebar-open-${node.id}`}
          className="min-w-0 flex-1 truncate text-left"
          style={{ fontSize: metrics.rowFont, lineHeight: `${metrics.rowLineHeight}px` }}
          data-open-page={node.id}
          onClick={() => open(node.id, { preview: true })}
          draggable
          onDragStart={(event) =>
            startPageDrag(
              event.dataTransfer,
              node.id,
              `${window.location.origin}/p/${node.id}`,
              event.currentTarget,
            )
          }
          onDragEnd={endPageDrag}
        >
          {node.icon ? `${node.icon} ` : ""}
          {node.title.trim() || "Untitled"}
        </button>
        <RowButton
          label="Add a sub-page"
          testId={`sidebar-add-${node.id}`}
          onClick={() => void ws.newPage(node.id).then(open)}
        >
          <Icon as={Plus} size={metrics.smallIcon} />
        </RowButton>
        <RowButton
          label="Duplicate"
          testId={`sidebar-duplicate-${node.id}`}
          onClick={() => void ws.duplicatePage(node.id).then(open)}
        >
          <Icon as={Copy} size={metrics.smallIcon} />
        </RowButton>
        <RowButton
          label="Rename"
          testId={`sidebar-rename-${node.id}`}
          onClick={() => void rename()}
        >
          Rename
        </RowButton>
        {previous && (
          <RowButton
            label="Move into the page above"
            testId={`sidebar-indent-${node.id}`}
            onClick={() => ws.movePage(node.id, previous.id)}
          >
            →
          </RowButton>
        )}
        {node.parentId !== null && (
          <RowButton
            label="Move out of its parent"
            testId={`sidebar-outdent-${node.id}`}
            onClick={() => ws.movePageRelative(node.id, node.parentId ?? "", "after")}
          >
            ←
          </RowButton>
        )}
        <RowButton
          label="Move to Trash"
          testId={`sidebar-trash-${node.id}`}
          onClick={() => ws.deletePage(node.id)}
        >
          <Icon as={Trash2} size={metrics.smallIcon} />
        </RowButton>
      </div>
      {node.children.length > 0 && (
        <ul>
          {node.children.map((child) => (
            <PageRow key={child.id} node={child} siblings={node.children} metrics={metrics} />
          ))}
        </ul>
      )}
    </li>
  );
}

/** The least sidebar the shell needs: the page tree with new page, today's note, moves and the Trash. */
export function WorkspaceSidebar({ metrics }: { metrics: NavMetrics }) {
  const ws = useWorkspace();
  useEffect(() => perfMark("sidebar-ready"), []);
  const open = useNavigateToPage();
  return (
    <nav
      data-testid="sidebar"
      className="flex h-full min-h-0 flex-col bg-background text-foreground"
    >
      <div
        className="flex shrink-0 items-center gap-1 px-2"
        style={{ height: metrics.headerHeight }}
      >
        <button
          type="button"
          data-testid="sidebar-new-page"
          className="flex flex-1 items-center gap-2 rounded px-2 py-1 text-sm hover:bg-accent"
          onClick={() => void ws.newPage(null).then(open)}
        >
          <Icon as={FilePlus} size={metrics.smallIcon} /> New page
        </button>
        <button
          type="button"
          data-testid="sidebar-daily-note"
          aria-label="Today's note"
          title="Today's note"
          className="rounded p-1 hover:bg-accent"
          onClick={() => void ws.openDailyNote().then(open)}
        >
          <Icon as={CalendarDays} size={metrics.smallIcon} />
        </button>
      </div>
      <ul data-testid="sidebar-tree" className="min-h-0 flex-1 overflow-y-auto">
        {ws.tree.map((node) => (
          <PageRow key={node.id} node={node} siblings={[...ws.tree]} metrics={metrics} />
        ))}
      </ul>
      <button
        type="button"
        data-testid="sidebar-trash"
        className="flex shrink-0 items-center gap-2 px-4 py-2 text-sm text-muted-foreground hover:bg-accent"
        onClick={() => navigate("/trash")}
      >
        <Icon as={Trash2} size={metrics.smallIcon} /> Trash
      </button>
    </nav>
  );
}
