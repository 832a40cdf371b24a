import { FileText, Trash2 } from "lucide-react";
import { useMemo } from "react";
import { deleteForeverDialog } from "../../ui/feedback/dialogRequest";
import { useFeedback } from "../../ui/feedback/FeedbackProvider";
import { Button } from "../../ui/kit/Button";
import { Icon } from "../../ui/kit/Icon";
import { deleteForeverWithToast } from "../../workspace/deleteForeverOutcome";
import { useWorkspace } from "../../workspace/workspaceContext";
import { useShell } from "../../workspace/frame/shellContext";
import { useNavigateToPage } from "../../workspace/tabs/useNavigateToPage";
import { trashRows, type TrashRow } from "../../workspace/trashRows";

function Row({ row }: { row: TrashRow }) {
  const { restorePage, deleteForever } = useWorkspace();
  const { confirm, toast } = useFeedback();
  const openPage = useNavigateToPage();
  const { page } = row;
  const restore = () => {
    restorePage(page.id);
    toast("Restored");
  };
  const remove = async () => {
    if (!(await confirm(deleteForeverDialog(page, row.subPages)))) return;
    await deleteForeverWithToast(() => deleteForever(page.id), toast);
  };
  return (
    <li
      data-testid={`trash-item-${page.id}`}
      className="flex items-center gap-3 border-b border-border py-2"
    >
      <button
        type="button"
        className="flex min-w-0 flex-1 items-center gap-3 text-left"
        onClick={() => openPage(page.id)}
      >
        <span className="flex h-6 w-6 shrink-0 items-center justify-center">
          {page.icon ? (
            page.icon
          ) : (
            <Icon as={FileText} size={16} className="text-muted-foreground" />
          )}
        </span>
        <span className="flex min-w-0 flex-col">
          <span
            className={
              page.title.trim() ? "truncate text-sm" : "truncate text-sm text-muted-foreground"
            }
          >
            {page.title.trim() || "Untitled"}
          </span>
          {row.path && <span className="truncate text-xs text-muted-foreground">{row.path}</span>}
        </span>
      </button>
      <Button
        variant="outline"
        size="sm"
        data-testid={`trash-restore-${page.id}`}
        onClick={restore}
      >
        Restore
      </Button>
      <Button
        variant="ghost"
        size="sm"
        data-testid={`trash-delete-${page.id}`}
        onClick={() => void remove()}
      >
        Delete forever
      </Button>
    </li>
  );
}

/** The Trash: restores pages or deletes them on every device. */
export function TrashScreen() {
  const { pages } = useWorkspace();
  const { MenuButton } = useShell();
  const rows = useMemo(() => trashRows(pages), [pages]);
  return (
    <div className="flex min-h-0 flex-1 flex-col bg-background" data-testid="trash-screen">
      <header className="flex h-12 shrink-0 items-center gap-2 px-3">
        <MenuButton />
        <Icon as={Trash2} size={16} />
        <span className="text-sm font-medium text-foreground">Trash</span>
      </header>
      <div data-testid="trash-list" className="flex-1 overflow-y-auto">
        <div className="mx-auto w-full max-w-2xl px-4 pb-8">
          {rows.length === 0 ? (
            <p data-testid="trash-empty" className="py-8 text-center text-sm text-muted-foreground">
              The Trash is empty.
            </p>
          ) : (
            <>
              <p className="py-3 text-sm text-muted-foreground">
                Pages in the Trash keep their sub-pages. Restore puts them back; Delete forever
                removes them on every device.
              </p>
              <ul>
                {rows.map((row) => (
                  <Row key={row.page.id} row={row} />
                ))}
              </ul>
            </>
          )}
        </div>
      </div>
    </div>
  );
}
