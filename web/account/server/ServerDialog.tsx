import { useEffect, useRef, useState, type KeyboardEvent } from "react";
import {
  checkServer,
  insecureServerWarning,
  normalizeServerInput,
  serverLabel,
} from "../../sync/serverAddress";
import { getServerUrl, isDefaultServer, reloadApp, saveServerUrl } from "../../sync/serverSetting";
import { Button } from "../../ui/kit/Button";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from "../../ui/kit/Dialog";
import { Input } from "../../ui/kit/Input";
import { connectLabel, planConnect } from "./connectPlan";

const FOCUS_DELAY_MS = 30;

/** The "Change server" dialog: test a server, then keep it and reload. */
export function ServerDialog({ onClose }: { onClose(): void }) {
  const current = getServerUrl();
  const atDefault = isDefaultServer();
  const [input, setInput] = useState(atDefault ? "" : serverLabel(current));
  const [error, setError] = useState<string | null>(null);
  const [warnedFor, setWarnedFor] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const field = useRef<HTMLInputElement>(null);

  useEffect(() => {
    const timer = setTimeout(() => field.current?.focus(), FOCUS_DELAY_MS);
    return () => clearTimeout(timer);
  }, []);

  const normalized = normalizeServerInput(input);
  const warning =
    error === null && normalized.ok && normalized.url === warnedFor
      ? insecureServerWarning(normalized.url)
      : null;

  const connect = async () => {
    if (busy) return;
    const step = planConnect(input, current, warnedFor);
    if (step.kind === "error") return setError(step.message);
    if (step.kind === "close") return onClose();
    if (step.kind === "warn") {
      setError(null);
      setWarnedFor(step.url);
      return;
    }
    setBusy(true);
    const result = await checkServer(step.url);
    if (!result.ok) {
      setBusy(false);
      setError(result.message);
      return;
    }
    saveServerUrl(step.url);
    reloadApp();
  };

  const useDefault = () => {
    setBusy(true);
    saveServerUrl(null);
    reloadApp();
  };

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === "Escape") {
      event.preventDefault();
      event.stopPropagation();
      if (!busy) onClose();
    } else if (event.key === "Enter" && !event.shiftKey) {
      event.preventDefault();
      event.stopPropagation();
      void connect();
    }
  };

  return (
    <Dialog open onOpenChange={(open) => !open && !busy && onClose()}>
      <DialogContent onKeyDownCapture={onKeyDown} data-testid="server-dialog">
        <DialogHeader>
          <DialogTitle>Change server</DialogTitle>
          <DialogDescription>
            Connect to a Pagewell server you or your team runs. Enter its web address.
          </DialogDescription>
        </DialogHeader>
        <div className="flex flex-col gap-2">
          <Input
            ref={field}
            aria-label="Server address"
            placeholder="notes.example.com"
            autoCapitalize="none"
            autoCorrect="off"
            spellCheck={false}
            inputMode="url"
            value={input}
            disabled={busy}
            onChange={(event) => {
              setInput(event.target.value);
              setError(null);
            }}
          />
          {error !== null ? (
            <p role="alert" className="text-sm text-destructive">
              {error}
            </p>
          ) : warning !== null ? (
            <p className="text-sm text-amber-600 dark:text-amber-400">{warning}</p>
          ) : null}
          <p className="text-xs text-muted-foreground">
            Now: {serverLabel(current)}
            {atDefault ? " (default)" : ""}
          </p>
        </div>
        <DialogFooter className="sm:justify-between">
          {!atDefault && (
            <Button variant="ghost" disabled={busy} onClick={useDefault}>
              Use default server
            </Button>
          )}
          <div className="flex flex-col-reverse gap-2 sm:flex-row">
            <Button variant="outline" disabled={busy} onClick={onClose}>
              Cancel
            </Button>
            <Button disabled={busy} onClick={() => void connect()}>
              {connectLabel(busy, warning !== null)}
            </Button>
          </div>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
