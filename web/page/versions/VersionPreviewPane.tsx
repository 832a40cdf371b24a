import { lazy, Suspense, useMemo } from "react";
import { Switch } from "../../ui/kit/Switch";
import { Spinner } from "./Spinner";
import { diffEditorStates } from "./diffEditorStates";
import type { EditorStateJson } from "./editorJson";
import { CURRENT_ID, previousId, type HistoryState } from "./historyState";
import { absoluteTime, authorsLabel, changeLabel, wordLabel } from "./versionLabels";
import type { VersionDetail } from "./versionRecords";
import type { VersionPreviewProps } from "./VersionPreview";
import { LOAD_ERROR_TEXT } from "./previewTexts";

const VersionPreview = lazy(() => import("./VersionPreview"));

/** How the preview draws: the page editor's look of the app's theme. */
export type PreviewLook = Pick<
  VersionPreviewProps,
  "dark" | "palette" | "loadLinkPreview" | "embedOrigin"
>;

interface Shown {
  key: string;
  title: string;
  stateJson: string;
  change: string | null;
}

/** The selected version as shown: marked against the one before it when changes are shown. */
function shownVersion(
  detail: VersionDetail,
  before: VersionDetail | null,
): Shown | { error: unknown } {
  if (!before)
    return { key: detail.id, title: detail.title, stateJson: detail.state, change: null };
  try {
    const diff = diffEditorStates(
      JSON.parse(before.state) as EditorStateJson,
      JSON.parse(detail.state) as EditorStateJson,
    );
    return {
      key: `${detail.id}:diff:${before.id}`,
      title: detail.title,
      stateJson: JSON.stringify(diff.state),
      change: changeLabel(
        { added: diff.added, removed: diff.removed },
        detail.title !== before.title,
      ),
    };
  } catch (error) {
    return { error };
  }
}

/** The header line of the preview: which version, its words and authors. */
export function previewHeading(id: string, detail: VersionDetail | null): string[] {
  const when =
    id === CURRENT_ID ? "Current version" : detail ? absoluteTime(new Date(detail.createdAt)) : "";
  if (!detail) return [when];
  const authors = authorsLabel(detail.authors);
  return [when, wordLabel(detail.wordCount), ...(authors ? [authors] : [])];
}

/** The switch that marks what the selected version changed; off for the oldest version. */
export function ShowChangesSwitch({
  state,
  onChange,
}: {
  state: HistoryState;
  onChange: (on: boolean) => void;
}) {
  const hasBefore = previousId(state.list, state.selected) !== null;
  return (
    <label className="flex shrink-0 items-center gap-2 text-sm text-foreground">
      <Switch
        checked={state.showChanges && hasBefore}
        disabled={!hasBefore}
        onCheckedChange={onChange}
        aria-label="Show changes"
        data-testid="version-show-changes"
      />
      Show changes
    </label>
  );
}

/** The preview of the selected version, with a spinner, an error or the diff. */
export function VersionPreviewBody({
  state,
  look,
  onRetry,
}: {
  state: HistoryState;
  look: PreviewLook;
  onRetry: () => void;
}) {
  const id = state.selected;
  const beforeId = state.showChanges ? previousId(state.list, id) : null;
  const entry = id ? state.details[id] : undefined;
  const beforeEntry = beforeId ? state.details[beforeId] : undefined;
  const shown = useMemo(() => {
    if (entry?.status !== "ready") return null;
    if (beforeId && beforeEntry?.status !== "ready") return null;
    return shownVersion(entry.detail, beforeEntry?.status === "ready" ? beforeEntry.detail : null);
  }, [entry, beforeId, beforeEntry]);

  if (!id) return null;
  if (entry?.status === "error" || beforeEntry?.status === "error" || (shown && "error" in shown)) {
    if (shown && "error" in shown) console.error("[version-preview]", shown.error);
    return (
      <div
        className="flex flex-col items-center gap-3 py-16 text-sm text-muted-foreground"
        role="status"
      >
        {LOAD_ERROR_TEXT}
        <button
          type="button"
          onClick={onRetry}
          className="rounded-md border border-border px-3 py-1.5 text-foreground hover:bg-accent"
        >
          Try again
        </button>
      </div>
    );
  }
  if (!shown) return <Spinner />;
  return (
    <div className="flex flex-col gap-3">
      {shown.change && (
        <p className="text-xs text-muted-foreground" data-testid="version-diff-label">
          {shown.change}
        </p>
      )}
      <Suspense fallback={<Spinner />}>
        <VersionPreview
          versionKey={shown.key}
          title={shown.title}
          stateJson={shown.stateJson}
          {...look}
        />
      </Suspense>
    </div>
  );
}
