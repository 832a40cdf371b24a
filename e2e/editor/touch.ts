import type { CDPSession, Page } from "playwright-core";

/** Touches the page through the browser's own touch input, as a finger would. */
export class Finger {
  private constructor(private readonly cdp: CDPSession) {}

  static async on(page: Page): Promise<Finger> {
    return new Finger(await page.context().newCDPSession(page));
  }

  private send(type: "touchStart" | "touchMove" | "touchEnd" | "touchCancel", x = 0, y = 0) {
    const points = type === "touchEnd" || type === "touchCancel" ? [] : [{ x, y, id: 1 }];
    return this.cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
  }

  down(x: number, y: number) {
    return this.send("touchStart", x, y);
  }

  /** Moves in small steps from one point to another. */
  async move(from: { x: number; y: number }, to: { x: number; y: number }, steps = 6) {
    for (let step = 1; step <= steps; step++) {
      const t = step / steps;
      await this.send("touchMove", from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
    }
  }

  up() {
    return this.send("touchEnd");
  }

  async tap(x: number, y: number) {
    await this.down(x, y);
    await this.up();
  }
}
