import { useState } from "react";
import { serverLabel } from "../../sync/serverAddress";
import { SERVER_CHANGEABLE, getServerUrl } from "../../sync/serverSetting";
import { takeServerDialogRequest } from "./connectPlan";
import { ServerDialog } from "./ServerDialog";

/** The server line under the sign-in and sign-up forms, shown only where the server can change. */
export function ServerLine({ disabled = false }: { disabled?: boolean }) {
  const [open, setOpen] = useState(() => takeServerDialogRequest() && SERVER_CHANGEABLE);
  if (!SERVER_CHANGEABLE) return null;
  return (
    <p data-testid="server-line" className="text-center text-xs text-muted-foreground">
      Server: {serverLabel(getServerUrl())} ·{" "}
      <button
        type="button"
        disabled={disabled}
        onClick={() => setOpen(true)}
        className="underline underline-offset-4 disabled:opacity-50"
      >
        Change
      </button>
      {open && <ServerDialog onClose={() => setOpen(false)} />}
    </p>
  );
}
