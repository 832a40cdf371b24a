import type { ReactNode } from "react";
import type { SessionUser } from "../account/sessionTypes";
import { useSignOut } from "../account/useSignOut";
import { BrandMark } from "../ui/kit/BrandMark";
import { Button } from "../ui/kit/Button";
import { useFeedback } from "../ui/feedback/FeedbackProvider";
import { ThemeToggleButton } from "../ui/theme/ThemeToggleButton";
import { useWorkspace } from "../workspace/workspaceContext";

/** The signed-in frame until the app shell exists: who is signed in, sign-out and account deletion. */
export function LandingShell({ user, children }: { user: SessionUser; children: ReactNode }) {
  const { confirm } = useFeedback();
  const workspace = useWorkspace();
  const { signOut, busy } = useSignOut(workspace.status.pending, workspace.signOut);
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
      onConfirm: async (password) => (await workspace.deleteAccount(password)) ?? undefined,
    });

  return (
    <div data-testid="signed-in-shell" className="flex min-h-0 flex-1 flex-col bg-background">
      <header className="flex h-14 items-center gap-3 border-b border-border px-4">
        <BrandMark size={28} />
        <div className="flex min-w-0 flex-1 flex-col">
          <span
            data-testid="signed-in-name"
            className="truncate text-sm font-medium text-foreground"
          >
            {user.name || user.email}
          </span>
          <span data-testid="signed-in-email" className="truncate text-xs text-muted-foreground">
            {user.email}
          </span>
        </div>
        <ThemeToggleButton />
        <Button
          variant="ghost"
          size="sm"
          disabled={busy}
          onClick={() => void removeAccount()}
          data-testid="delete-account"
        >
          Delete account…
        </Button>
        <Button
          variant="outline"
          size="sm"
          disabled={busy}
          onClick={() => void signOut()}
          data-testid="sign-out"
        >
          Sign out
        </Button>
      </header>
      <div className="flex min-h-0 flex-1 flex-col">{children}</div>
    </div>
  );
}
