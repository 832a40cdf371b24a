import { navigate } from "../../routes/location";
import { Button } from "../../ui/kit/Button";
import { useFeedback } from "../../ui/feedback/FeedbackProvider";
import { useWorkspace } from "../../workspace/workspaceContext";

/** Deletes the signed-in account after the password is confirmed. */
export function DeleteAccountButton() {
  const { confirm } = useFeedback();
  const workspace = useWorkspace();
  const removeAccount = () =>
    confirm({
      title: "Delete account?",
      body: "Your account, your sessions and every page you created are deleted for good. Enter your password to confirm.",
      field: {
        secure: true,
        placeholder: "Password",
        autoComplete: "current-password",
        testID: "delete-account-password",
      },
      destructive: true,
      confirmLabel: "Delete account",
      confirmTestID: "delete-account-confirm",
      onConfirm: async (password) => {
        const error = await workspace.deleteAccount(password);
        if (error !== null) return error;
        // The account is gone and the app signed out: what is left to do is sign in anew.
        navigate("/sign-in", { replace: true });
      },
    });
  return (
    <Button
      variant="destructive"
      className="self-start"
      onClick={() => void removeAccount()}
      data-testid="delete-account"
    >
      Delete account…
    </Button>
  );
}
