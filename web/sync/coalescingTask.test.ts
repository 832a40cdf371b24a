// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { vi } from "vitest";
import { CoalescingTask } from "./coalescingTask";

function gatedJob() {
  const gates: (() => void)[] = [];
  let runs = 0;
  const job = () => {
    runs++;
    return new Promise<void>((resolve) => gates.push(resolve));
  };
  return { job, gates, runs: () => runs, release: () => gates.shift()?.() };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("CoalescingTask", () => {
  it("debounces three schedules 100 ms apart into one run 250 ms after the last", async () => {
    const job = vi.fn();
    const task = new CoalescingTask(job, { now: () => Date.now() });
    for (let i = 0; i < 3; i++) {
      task.schedule(250);
      await vi.advanceTimersByTimeAsync(100);
    }
    await vi.advanceTimersByTimeAsync(149);
    expect(job).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(job).toHaveBeenCalledOnce();
  });

  it("collapses calls during a run into one rerun after the rerun delay", async () => {
    const g = gatedJob();
    const task = new CoalescingTask(g.job, { rerunDelayMs: 250 });
    const first = task.run();
    const a = task.run();
    const b = task.run();
    task.schedule(10);
    expect(a).toBe(b);
    g.release();
    await first;
    await vi.advanceTimersByTimeAsync(249);
    expect(g.runs()).toBe(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(g.runs()).toBe(2);
    let settled = false;
    void a.then(() => (settled = true));
    await vi.advanceTimersByTimeAsync(0);
    expect(settled).toBe(false);
    g.release();
    await a;
    expect(task.state).toEqual({ kind: "idle" });
  });

  it("resumes as a running task when started again while the stopped job drains", async () => {
    const g = gatedJob();
    const task = new CoalescingTask(g.job);
    void task.run();
    const drained = task.stop();
    expect(task.state).toEqual({ kind: "stopped", draining: true });
    task.start();
    expect(task.state).toEqual({ kind: "running", rerun: false });
    g.release();
    await drained;
    await vi.advanceTimersByTimeAsync(0);
    expect(task.state).toEqual({ kind: "idle" });
    expect(g.runs()).toBe(1);
  });

  it("keeps running after a job fails and hands the error to onError", async () => {
    const errors: unknown[] = [];
    let calls = 0;
    const task = new CoalescingTask(
      () => {
        calls++;
        if (calls === 1) throw new Error("boom");
      },
      { onError: (e) => errors.push(e) },
    );
    await task.run();
    await task.run();
    expect([calls, (errors[0] as Error).message]).toEqual([2, "boom"]);
  });

  it("polls until stopped and does nothing once stopped", async () => {
    const job = vi.fn();
    const task = new CoalescingTask(job);
    task.every(1000);
    await vi.advanceTimersByTimeAsync(2000);
    expect(job).toHaveBeenCalledTimes(2);
    await task.stop();
    task.schedule(0);
    await task.run();
    await vi.advanceTimersByTimeAsync(5000);
    expect(job).toHaveBeenCalledTimes(2);
  });
});
