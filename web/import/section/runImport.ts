import type { ImportMediaJob } from "../../editor/import/importMediaJob";
import { ImportError } from "../../editor/import/importStats";
import type { ImportPlan } from "../../workspace/pageOperations";
import type { ImportMediaOptions } from "../blocks/mediaPlanner";
import { MAX_IMPORT_BYTES, type PickedFile } from "../plan/collectFiles";
import { planImport, type ImportPagePlan, type ImportPlanStats } from "../plan/planImport";
import { importErrorText } from "./importTexts";

/** A file the user picked: a name, a size and a way to read its bytes. */
export interface ChosenFile {
  name: string;
  size: number;
  read: () => Promise<Uint8Array>;
}

/** Where an import run stands. */
export type ImportRunState =
  | { type: "idle" }
  | { type: "reading" }
  | { type: "importing"; done: number; total: number }
  | { type: "done"; rootId: string; stats: ImportPlanStats; job: ImportMediaJob | null }
  | { type: "error"; message: string };

/** What a run reaches the workspace, server and media through. */
export interface ImportRunDeps {
  mediaConfig: () => Promise<(ImportMediaOptions & { enabled: boolean }) | null>;
  importPages: (
    plan: ImportPlan,
    progress: (done: number, total: number) => void,
  ) => Promise<string>;
  /** Makes, registers and starts the media job of a plan; null when it has nothing to do. */
  startMedia: (media: ReturnType<ImportPagePlan["media"]>) => ImportMediaJob | null;
  drawPause?: () => Promise<void>;
  now?: () => Date;
  log?: (error: unknown) => void;
}

/** Reads, plans and imports the chosen files, reporting each state; the workspace changes only after planning succeeded. */
export async function runImport(
  files: readonly ChosenFile[],
  deps: ImportRunDeps,
  report: (state: ImportRunState) => void,
): Promise<void> {
  try {
    if (files.some((file) => file.size > MAX_IMPORT_BYTES)) throw new ImportError("too-large");
    report({ type: "reading" });
    await (deps.drawPause ?? (() => new Promise<void>((resolve) => setTimeout(resolve, 30))))();
    const picked: PickedFile[] = [];
    for (const file of files) picked.push({ name: file.name, data: await file.read() });
    const config = await deps.mediaConfig().catch(() => null);
    const media = config?.enabled ? { maxBytes: config.maxBytes, limits: config.limits } : null;
    const plan = planImport(picked, { media, now: deps.now?.() });
    report({ type: "importing", done: 0, total: plan.pages.length });
    const rootId = await deps.importPages(
      { pages: plan.pages.length, build: plan.build, rootId: plan.rootId },
      (done, total) => report({ type: "importing", done, total }),
    );
    const planned = plan.media();
    const job =
      planned.uploads.length + planned.remote.length > 0 ? deps.startMedia(planned) : null;
    report({ type: "done", rootId, stats: { ...plan.stats }, job });
  } catch (error) {
    if (!(error instanceof ImportError)) (deps.log ?? console.error)(error);
    report({ type: "error", message: importErrorText(error) });
  }
}
