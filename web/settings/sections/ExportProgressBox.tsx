import type { ExportProgress } from "../../backup/archive/exportWorkspace";
import { progressLines } from "../../backup/exportSummary";
import { cn } from "../../ui/kit/cn";
import { SettingsButton } from "../kit/SettingsKit";

/** A running export or backup: how far it is, and a way to stop it when one is given. */
export function ExportProgressBox({
  label,
  progress,
  onCancel,
}: {
  label: string;
  progress: ExportProgress | null;
  onCancel?: () => void;
}) {
  const { heading, detail, percent } = progressLines(label, progress);
  return (
    <div className="flex w-full flex-col gap-2" data-testid="export-progress">
      <div className="text-sm font-medium text-foreground">{heading}</div>
      <div
        role="progressbar"
        aria-label={label}
        aria-valuemin={0}
        aria-valuemax={progress?.total ?? 0}
        aria-valuenow={progress?.done ?? 0}
        className="h-1.5 w-full overflow-hidden rounded-full bg-muted"
      >
        <div className="h-full rounded-full bg-primary" style={{ width: `${percent}%` }} />
      </div>
      <div className="flex items-center justify-between gap-2">
        <span className="text-xs text-muted-foreground">{detail}</span>
        {onCancel && <SettingsButton label="Cancel" onPress={onCancel} />}
      </div>
    </div>
  );
}

/** The box under an export or backup: what came of it. */
export function ExportResultBox({
  tone,
  title,
  notes = [],
}: {
  tone: "ok" | "error";
  title: string;
  notes?: readonly string[];
}) {
  return (
    <div className="px-4 py-3">
      <div
        role="status"
        data-testid="export-result"
        className={cn(
          "rounded-md border px-3 py-2 text-sm",
          tone === "ok"
            ? "border-border bg-muted/50 text-foreground"
            : "border-destructive/40 bg-destructive/5 text-destructive",
        )}
      >
        <div className="font-medium">{title}</div>
        {notes.map((note) => (
          <p key={note} className="mt-1 text-xs text-muted-foreground">
            {note}
          </p>
        ))}
      </div>
    </div>
  );
}
