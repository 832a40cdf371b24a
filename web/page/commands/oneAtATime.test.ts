import { describe, expect, it } from "vitest";
import { oneAtATime } from "./oneAtATime";

describe("oneAtATime", () => {
  it("ignores a second action while the first runs, and takes one again after", async () => {
    const errors: string[] = [];
    const run = oneAtATime((message) => errors.push(message));
    let copies = 0;
    let finish = () => {};
    const duplicate = () =>
      new Promise<void>((resolve) => {
        copies += 1;
        finish = resolve;
      });
    const first = run(duplicate);
    await run(duplicate);
    expect(copies).toBe(1);
    finish();
    await first;
    void run(duplicate);
    expect(copies).toBe(2);
    finish();
  });

  it("reports a failure by its message, or a general one, and frees itself", async () => {
    const errors: string[] = [];
    const run = oneAtATime((message) => errors.push(message));
    await run(() => Promise.reject(new Error("Offline")));
    await run(() => Promise.reject("no message"));
    expect(errors).toEqual(["Offline", "Something went wrong"]);
  });
});
