// Where a long paste's time goes: a CPU profile of it for Chromium's performance panel, and the
// functions that take the most of it, by their own time and by the time spent inside them.
import type { Page } from "playwright-core";
import {
  browserWork,
  startCpuProfileAndTrace,
  type Profile,
  type ProfileNode,
} from "./cpuTrace.js";

function nameOf(node: ProfileNode): string {
  const { functionName, url, lineNumber } = node.callFrame;
  const file = url.split("/").pop() ?? "";
  return `${functionName || "(anonymous)"} ${file}:${lineNumber + 1}`;
}

/** Milliseconds per function: own time, and time with its callees (counted once per stack). */
function timesByFunction(profile: Profile): {
  self: Map<string, number>;
  total: Map<string, number>;
} {
  const byId = new Map(profile.nodes.map((node) => [node.id, node]));
  const parent = new Map<number, number>();
  for (const node of profile.nodes)
    for (const child of node.children ?? []) parent.set(child, node.id);
  const spent = new Map<number, number>();
  profile.samples.forEach((id, index) => {
    spent.set(id, (spent.get(id) ?? 0) + (profile.timeDeltas[index] ?? 0) / 1000);
  });
  const self = new Map<string, number>();
  const total = new Map<string, number>();
  for (const [id, ms] of spent) {
    const leaf = byId.get(id);
    if (!leaf) continue;
    self.set(nameOf(leaf), (self.get(nameOf(leaf)) ?? 0) + ms);
    const seen = new Set<string>();
    for (let at: number | undefined = id; at !== undefined; at = parent.get(at)) {
      const node = byId.get(at);
      if (!node) break;
      const name = nameOf(node);
      if (seen.has(name)) continue;
      seen.add(name);
      total.set(name, (total.get(name) ?? 0) + ms);
    }
  }
  return { self, total };
}

/** Starts profiling; the returned function stops, writes the profile and gives printable lines. */
export async function profilePaste(page: Page, file: string): Promise<() => Promise<string[]>> {
  const stop = await startCpuProfileAndTrace(page, file, "devtools.timeline", 200);
  return async () => {
    const { profile, traced } = await stop();
    const browser = new Map(
      Object.entries(browserWork(traced)).map(([name, us]) => [name, us / 1000]),
    );
    const { self, total } = timesByFunction(profile);
    const top = (record: Map<string, number>, count: number) =>
      [...record.entries()]
        .sort((x, y) => y[1] - x[1])
        .slice(0, count)
        .map(([name, ms]) => `      ${ms.toFixed(0).padStart(6)} ms  ${name}`);
    return [
      `  paste profile in ${file}, trace beside it; browser work (nested events count again):`,
      ...top(browser, 12),
      "    functions by own time:",
      ...top(self, 25),
      "    by time inside:",
      ...top(total, 40),
    ];
  };
}
