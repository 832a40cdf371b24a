// A CPU profile and a timeline trace of a stretch of work in the page, written for Chromium's
// performance panel, for the page editor benchmark's profiles of typing and pasting.
import { writeFileSync } from "node:fs";
import type { CDPSession, Page } from "playwright-core";

export interface ProfileNode {
  id: number;
  callFrame: { functionName: string; url: string; lineNumber: number };
  children?: number[];
}

export interface Profile {
  nodes: ProfileNode[];
  samples: number[];
  timeDeltas: number[];
}

export interface TraceEvent {
  name: string;
  ph: string;
  dur?: number;
  tid: number;
  args?: { data?: { type?: string } };
}

/** Microseconds of the main thread's timeline events by name (an event's type for dispatches). */
export function browserWork(events: TraceEvent[]): Record<string, number> {
  const main = events.find(
    (event) =>
      event.name === "thread_name" && JSON.stringify(event.args).includes("CrRendererMain"),
  );
  const sums: Record<string, number> = {};
  for (const event of events) {
    if (event.ph !== "X" || event.dur === undefined || (main && event.tid !== main.tid)) continue;
    const type = event.args?.data?.type;
    const name = type ? `${event.name} ${type}` : event.name;
    sums[name] = (sums[name] ?? 0) + event.dur;
  }
  return sums;
}

/**
 * Starts a CPU profile sampling every `intervalUs` and a trace of `categories`; the returned
 * function stops both, writes the profile to `file` and the trace beside it, and gives both.
 */
export async function startCpuProfileAndTrace(
  page: Page,
  file: string,
  categories: string,
  intervalUs: number,
): Promise<() => Promise<{ profile: Profile; traced: TraceEvent[] }>> {
  const cdp: CDPSession = await page.context().newCDPSession(page);
  const traced: TraceEvent[] = [];
  cdp.on("Tracing.dataCollected", ({ value }) =>
    traced.push(...(value as unknown as TraceEvent[])),
  );
  const traceDone = new Promise<void>((resolve) =>
    cdp.once("Tracing.tracingComplete", () => resolve()),
  );
  await cdp.send("Tracing.start", { categories, transferMode: "ReportEvents" });
  await cdp.send("Profiler.enable");
  await cdp.send("Profiler.setSamplingInterval", { interval: intervalUs });
  await cdp.send("Profiler.start");
  return async () => {
    const { profile } = (await cdp.send("Profiler.stop")) as unknown as { profile: Profile };
    writeFileSync(file, JSON.stringify(profile));
    await cdp.send("Tracing.end");
    await traceDone;
    writeFileSync(`${file}.trace.json`, JSON.stringify({ traceEvents: traced }));
    await cdp.detach();
    return { profile, traced };
  };
}
