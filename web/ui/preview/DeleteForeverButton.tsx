import { deleteForeverDialog } from "../feedback/dialogRequest";
import { useFeedback } from "../feedback/FeedbackProvider";
import { Button } from "../kit/Button";
import { Text } from "../kit/Text";

/** Opens the delete-forever dialog and reports the answer in a toast. */
export function DeleteForeverButton() {
  const { confirm, toast } = useFeedback();
  return (
    <Button
      variant="outline"
      data-testid="kit-open-dialog"
      onClick={async () => {
        const confirmed = await confirm(deleteForeverDialog({ title: "Plans", icon: "🗂️" }, 2));
        toast(confirmed ? "Page deleted." : "Kept the page.");
      }}
    >
      <Text>Delete page…</Text>
    </Button>
  );
}
