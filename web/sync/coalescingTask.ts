import { realTimers, type Timers } from "./timers";

/** State of a coalescing task. */
export type CoalescingState =
  | { kind: "idle" }
  | { kind: "scheduled"; dueAt: number }
  | { kind: "running"; rerun: boolean }
  | { kind: "stopped"; draining: boolean };

/** Settings of a coalescing task. */
export interface CoalescingOptions {
  rerunDelayMs?: number | (() => number);
  onError?: (error: unknown) => void;
  now?: () => number;
  timers?: Timers;
}

interface Deferred {
  promise: Promise<void>;
  resolve(): void;
}

function deferred(): Deferred {
  let resolve = () => {};
  const promise = new Promise<void>((r) => (resolve = r));
  return { promise, resolve };
}

/** A background job that never runs twice at once: calls during a run collapse into one rerun after it. */
export class CoalescingTask {
  private current: CoalescingState = { kind: "idle" };
  private timer: unknown = null;
  private poll: unknown = null;
  private running: Promise<void> | null = null;
  private waiting: Deferred | null = null;
  private readonly timers: Timers;
  private readonly now: () => number;

  constructor(
    private readonly job: () => Promise<void> | void,
    private readonly options: CoalescingOptions = {},
  ) {
    this.timers = options.timers ?? realTimers;
    this.now = options.now ?? Date.now;
  }

  /** The task's state. */
  get state(): CoalescingState {
    return this.current;
  }

  /** Whether the task was stopped. */
  get stopped(): boolean {
    return this.current.kind === "stopped";
  }

  /** Runs the job now, or once more after the running one; resolves when that run has finished. */
  run(): Promise<void> {
    switch (this.current.kind) {
      case "stopped":
        return Promise.resolve();
      case "running":
        this.current = { kind: "running", rerun: true };
        this.waiting ??= deferred();
        return this.waiting.promise;
      default:
        return this.begin();
    }
  }

  /** Runs the job after a delay; with `restart` a new call pushes a planned run back. */
  schedule(delayMs: number, { restart = true }: { restart?: boolean } = {}): void {
    switch (this.current.kind) {
      case "stopped":
        return;
      case "running":
        this.current = { kind: "running", rerun: true };
        return;
      case "scheduled":
        if (restart) this.arm(delayMs);
        return;
      case "idle":
        this.arm(delayMs);
    }
  }

  /** Repeats an action (a run by default) every interval; null removes the repetition. */
  every(intervalMs: number | null, action: () => void = () => void this.run()): void {
    this.timers.clearInterval(this.poll);
    this.poll = null;
    if (intervalMs === null || this.stopped) return;
    this.poll = this.timers.setInterval(action, intervalMs);
  }

  /** Stops timers and polling; resolves when a running job has ended. */
  stop(): Promise<void> {
    this.clearTimer();
    this.timers.clearInterval(this.poll);
    this.poll = null;
    this.current = { kind: "stopped", draining: this.current.kind === "running" };
    this.waiting?.resolve();
    this.waiting = null;
    return this.running ?? Promise.resolve();
  }

  /** Lets a stopped task run again. */
  start(): void {
    if (this.current.kind !== "stopped") return;
    this.current = this.current.draining ? { kind: "running", rerun: false } : { kind: "idle" };
  }

  private clearTimer(): void {
    this.timers.clearTimeout(this.timer);
    this.timer = null;
  }

  private arm(delayMs: number): void {
    this.clearTimer();
    this.current = { kind: "scheduled", dueAt: this.now() + Math.max(0, delayMs) };
    this.timer = this.timers.setTimeout(
      () => {
        this.timer = null;
        void this.begin();
      },
      Math.max(0, delayMs),
    );
  }

  private begin(): Promise<void> {
    this.clearTimer();
    const done = this.waiting ?? deferred();
    this.waiting = null;
    this.current = { kind: "running", rerun: false };
    const running = (async () => {
      try {
        await this.job();
      } catch (error) {
        this.options.onError?.(error);
      }
    })();
    this.running = running;
    void running.then(() => {
      this.running = null;
      this.finish();
      done.resolve();
    });
    return done.promise;
  }

  private finish(): void {
    const state = this.current;
    if (state.kind === "stopped") {
      this.current = { kind: "stopped", draining: false };
    } else if (state.kind === "running" && state.rerun) {
      const option = this.options.rerunDelayMs ?? 0;
      const delay = typeof option === "function" ? option() : option;
      if (delay <= 0) void this.begin();
      else this.arm(delay);
    } else {
      this.current = { kind: "idle" };
    }
  }
}
