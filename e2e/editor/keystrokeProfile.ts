// Where a keystroke's time goes in the page editor: a CPU profile of the keys for Chromium's
// performance panel, the browser's own work per key (style, layout, paint) from a trace, and a
// count of the editor commits, update calls and reads each key costs, with the callers that issue
// the updates. For finding work that need not run on every key.
import type { Page } from "playwright-core";
import { browserWork, startCpuProfileAndTrace } from "./cpuTrace.js";

interface KeyCounts {
  updates: number;
  reads: number;
  commits: number;
  updateListeners: number;
  callers: Record<string, number>;
  commitTags: Record<string, number>;
  clones: Record<string, number>;
  nodes: number;
  copyMs: number;
}

/** Starts counting and profiling; the returned function stops both and gives printable lines. */
export async function profileKeystrokes(
  page: Page,
  file: string,
): Promise<(keys: number) => Promise<string[]>> {
  await page.evaluate(() => {
    type Editor = {
      update: (...args: unknown[]) => unknown;
      read: (...args: unknown[]) => unknown;
      registerUpdateListener: (listener: (payload: { tags: Set<string> }) => void) => void;
      _listeners: { update: Set<unknown> };
    };
    const root = document.querySelector('[data-testid="page-editor"]') as unknown as {
      __lexicalEditor: Editor;
    };
    const editor = root.__lexicalEditor;
    const counts: KeyCounts = {
      updates: 0,
      reads: 0,
      commits: 0,
      updateListeners: editor._listeners.update.size,
      callers: {},
      commitTags: {},
      clones: {},
      nodes: 0,
      copyMs: 0,
    };
    // What one copy of the node map costs on this page, the median of a few.
    const nodeMap = (editor as unknown as { _editorState: { _nodeMap: Map<string, unknown> } })
      ._editorState._nodeMap;
    const copies = Array.from({ length: 9 }, () => {
      const start = performance.now();
      new Map(nodeMap);
      return performance.now() - start;
    }).sort((x, y) => x - y);
    counts.nodes = nodeMap.size;
    counts.copyMs = copies[4] ?? 0;
    const callerOf = (stack: string | undefined): string => {
      const frames = (stack ?? "").split("\n").slice(2, 5);
      return frames.map((frame) => frame.trim().replace(/\(?https?:\/\/[^/]+\//, "(")).join(" < ");
    };
    // Every update that does not join a pending one copies the editor's whole node map; the
    // copy is stored as the pending state, so counting those stores counts the copies, by the
    // event being handled when each was made.
    let pending: unknown = (editor as unknown as { _pendingEditorState: unknown })
      ._pendingEditorState;
    Object.defineProperty(editor, "_pendingEditorState", {
      get: () => pending,
      set: (value: unknown) => {
        if (value !== null && value !== pending) {
          const during = window.event?.type ?? "(no event)";
          counts.clones[during] = (counts.clones[during] ?? 0) + 1;
        }
        pending = value;
      },
    });
    const update = editor.update;
    editor.update = function (...args) {
      counts.updates++;
      const caller = callerOf(new Error().stack);
      counts.callers[caller] = (counts.callers[caller] ?? 0) + 1;
      return update.apply(this, args);
    };
    const read = editor.read;
    editor.read = function (...args) {
      counts.reads++;
      return read.apply(this, args);
    };
    editor.registerUpdateListener(({ tags }) => {
      counts.commits++;
      const key = [...tags].sort().join(",") || "(none)";
      counts.commitTags[key] = (counts.commitTags[key] ?? 0) + 1;
    });
    (window as unknown as { __keyCounts: KeyCounts }).__keyCounts = counts;
  });
  const stop = await startCpuProfileAndTrace(
    page,
    file,
    process.env.PAGE_EDITOR_TRACE ?? "devtools.timeline",
    100,
  );
  return async (keys) => {
    const { traced } = await stop();
    const counts = await page.evaluate(
      () => (window as unknown as { __keyCounts: KeyCounts }).__keyCounts,
    );
    const per = (value: number) => (value / keys).toFixed(1);
    const top = (record: Record<string, number>, scale = 1) =>
      Object.entries(record)
        .sort((x, y) => y[1] - x[1])
        .slice(0, 12)
        .map(([name, count]) => `      ${per(count * scale)}  ${name}`);
    return [
      `  per key: ${per(counts.commits)} commits, ${per(counts.updates)} update calls, ` +
        `${per(counts.reads)} reads, ${counts.updateListeners} update listeners; profile in ${file}, trace beside it`,
      `    node map copies by event: ${per(Object.values(counts.clones).reduce((sum, n) => sum + n, 0))} ` +
        `(one copy of its ${counts.nodes} nodes takes ${counts.copyMs.toFixed(1)} ms)`,
      ...top(counts.clones),
      "    commits by tags:",
      ...top(counts.commitTags),
      "    update calls by caller:",
      ...top(counts.callers),
      "    browser work, ms per key (nested events count again):",
      ...top(browserWork(traced), 1 / 1000),
    ];
  };
}
