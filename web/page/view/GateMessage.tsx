import { useState } from "react";
import { TransportError } from "../../sync/transportError";
import { Button } from "../../ui/kit/Button";
import type { GateStatus } from "./pageGate";

const MESSAGES: Partial<Record<GateStatus, { text: string; testId: string }>> = {
  waiting: {
    text: "This page's content has not synced to this device yet.",
    testId: "page-waiting",
  },
  offline: {
    text: "This page is not on this device. Connect to the internet to open it.",
    testId: "page-offline",
  },
  error: { text: "Could not load this page. Retrying…", testId: "page-error" },
};

/** The line shown after a request for access, by how the server answered. */
export function requestAccessOutcome(error: unknown): { line: string; keepButton: boolean } {
  if (error === null)
    return {
      line: "Request sent. You get a notification when the owner answers.",
      keepButton: false,
    };
  const status = error instanceof TransportError ? error.status : undefined;
  if (status === 409)
    return { line: "You already have access. Open the page again.", keepButton: true };
  if (status === 429) return { line: "Too many requests. Try again later.", keepButton: true };
  if (status === 404)
    return { line: "This page does not exist or was deleted.", keepButton: false };
  return { line: "Could not send the request. Check your connection.", keepButton: true };
}

function RequestAccess({ onRequest }: { onRequest: () => Promise<unknown> }) {
  const [busy, setBusy] = useState(false);
  const [outcome, setOutcome] = useState<{ line: string; keepButton: boolean } | null>(null);
  const send = async () => {
    setBusy(true);
    try {
      await onRequest();
      setOutcome(requestAccessOutcome(null));
    } catch (error) {
      setOutcome(requestAccessOutcome(error));
    } finally {
      setBusy(false);
    }
  };
  return (
    <div className="flex flex-col items-center gap-3" data-testid="page-not-found">
      <p className="text-muted-foreground">Page not found, or you do not have access to it.</p>
      {(outcome === null || outcome.keepButton) && (
        <Button data-testid="request-access" disabled={busy} onClick={() => void send()}>
          {busy ? "Sending…" : "Request access"}
        </Button>
      )}
      {outcome && (
        <p className="text-sm" data-testid="request-access-status">
          {outcome.line}
        </p>
      )}
    </div>
  );
}

/** What the page shows while its document cannot be shown. */
export function GateMessage({
  status,
  onRequestAccess,
}: {
  status: GateStatus;
  onRequestAccess: () => Promise<unknown>;
}) {
  if (status === "not-found") return <RequestAccess onRequest={onRequestAccess} />;
  const message = MESSAGES[status];
  if (!message)
    return (
      <div className="flex justify-center pt-10" aria-busy="true">
        <span className="h-5 w-5 animate-spin rounded-full border-2 border-muted-foreground border-t-transparent" />
      </div>
    );
  return (
    <p className="pt-10 text-center text-muted-foreground" data-testid={message.testId}>
      {message.text}
    </p>
  );
}
