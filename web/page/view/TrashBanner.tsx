import { navigate } from "../../platform/location/location";
import { deleteForeverDialog } from "../../ui/feedback/dialogRequest";
import { useFeedback } from "../../ui/feedback/FeedbackProvider";
import { Button } from "../../ui/kit/Button";
import { deleteForeverWithToast } from "../../workspace/deleteForeverOutcome";
import type { PageEntry } from "../../workspace/pages";

/** The banner over a page in the Trash: restore it, or delete it and its sub-pages for good. */
export function TrashBanner({
  page,
  subPages,
  onRestore,
  onDeleteForever,
}: {
  page: PageEntry;
  subPages: number;
  onRestore: () => void;
  onDeleteForever: () => Promise<void>;
}) {
  const { confirm, toast } = useFeedback();
  const remove = async () => {
    if (!(await confirm(deleteForeverDialog(page, subPages)))) return;
    if (await deleteForeverWithToast(onDeleteForever, toast)) navigate("/trash", { replace: true });
  };
  return (
    <div
      data-testid="trash-banner"
      className="flex flex-wrap items-center justify-center gap-3 bg-destructive/10 px-4 py-2 text-sm"
    >
      <span>This page is in the Trash.</span>
      <Button
        size="sm"
        variant="outline"
        data-testid="banner-restore"
        onClick={() => {
          onRestore();
          toast("Restored");
        }}
      >
        Restore
      </Button>
      <Button
        size="sm"
        variant="destructive"
        data-testid="banner-delete-forever"
        onClick={() => void remove()}
      >
        Delete forever
      </Button>
    </div>
  );
}
