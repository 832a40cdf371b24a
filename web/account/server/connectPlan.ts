import { insecureServerWarning, normalizeServerInput } from "../../sync/serverAddress";

/** What pressing "Connect" leads to. */
export type ConnectStep =
  | { kind: "error"; message: string }
  | { kind: "close" }
  | { kind: "warn"; url: string; warning: string }
  | { kind: "check"; url: string };

/** Decides the next step of a connect press; a plain-http server is warned about once before it is checked. */
export function planConnect(input: string, current: string, warnedFor: string | null): ConnectStep {
  const result = normalizeServerInput(input);
  if (!result.ok) return { kind: "error", message: result.message };
  if (result.url === current) return { kind: "close" };
  const warning = insecureServerWarning(result.url);
  if (warning !== null && warnedFor !== result.url) {
    return { kind: "warn", url: result.url, warning };
  }
  return { kind: "check", url: result.url };
}

/** The main button's label. */
export function connectLabel(busy: boolean, warningShown: boolean): string {
  if (busy) return "Connecting…";
  return warningShown ? "Connect anyway" : "Connect";
}

let pendingRequest = false;

/** Makes the next server line that is shown open its dialog at once. */
export function requestServerDialog(): void {
  pendingRequest = true;
}

/** Uses up a pending dialog request; true when there was one. */
export function takeServerDialogRequest(): boolean {
  const pending = pendingRequest;
  pendingRequest = false;
  return pending;
}
