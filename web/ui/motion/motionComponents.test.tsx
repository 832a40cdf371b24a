import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { NewRowMotion } from "./NewRowMotion";
import { PhoneScreen } from "./PhoneScreen";
import { PressableFeedback } from "./PressableFeedback";
import { PushStack } from "./PushStack";

interface FakeAnimation {
  element: Element;
  keyframes: Keyframe[];
  options: KeyframeAnimationOptions;
  onfinish: (() => void) | null;
  playState: string;
  cancel(): void;
}

let started: FakeAnimation[] = [];

beforeEach(() => {
  started = [];
  Element.prototype.animate = function (
    this: Element,
    keyframes: Keyframe[],
    options: KeyframeAnimationOptions,
  ) {
    const animation: FakeAnimation = {
      element: this,
      keyframes,
      options,
      onfinish: null,
      playState: "running",
      cancel() {
        this.playState = "idle";
      },
    };
    started.push(animation);
    return animation as unknown as Animation;
  } as Element["animate"];
  Element.prototype.getAnimations = function (this: Element) {
    return started.filter(
      (a) => a.element === this && a.playState === "running",
    ) as unknown as Animation[];
  };
  fireEvent.pointerDown(window);
});

afterEach(() => {
  cleanup();
  delete (Element.prototype as Partial<Element>).animate;
  delete (Element.prototype as Partial<Element>).getAnimations;
});

const finish = (animation: FakeAnimation | undefined) =>
  act(() => {
    if (!animation) throw new Error("no animation");
    animation.playState = "finished";
    animation.onfinish?.();
  });

describe("PushStack", () => {
  it("shows a top screen given at creation at once, animates later changes, and unmounts the top after going back", () => {
    const { rerender } = render(<PushStack base={<p>base</p>} top={<p>first</p>} />);
    expect(screen.getByTestId("push-top").textContent).toBe("first");
    expect(started).toHaveLength(0);

    rerender(<PushStack base={<p>base</p>} top={null} />);
    const back = started.find((a) => a.element === screen.getByTestId("push-top"));
    expect(back?.keyframes.at(-1)).toEqual({ transform: "translateX(100%)" });
    expect(screen.getByTestId("push-top").textContent).toBe("first");
    finish(back);
    expect(screen.queryByTestId("push-top")).toBeNull();
    expect(screen.getByTestId("push-base").getAttribute("aria-hidden")).toBeNull();
  });

  it("skips the animation after keyboard input", () => {
    const { rerender } = render(<PushStack base={<p>base</p>} top={null} />);
    fireEvent.keyDown(window, { key: "Enter" });
    rerender(<PushStack base={<p>base</p>} top={<p>next</p>} />);
    expect(started).toHaveLength(0);
    expect(screen.getByTestId("push-base").getAttribute("aria-hidden")).toBe("true");
  });
});

describe("PhoneScreen", () => {
  it("opens without animation when asked, yet slides down before reporting its exit", () => {
    const onExited = vi.fn();
    const { rerender } = render(
      <PhoneScreen animate={false} onExited={onExited} data-testid="screen" />,
    );
    expect(started).toHaveLength(0);
    rerender(<PhoneScreen animate={false} closing onExited={onExited} data-testid="screen" />);
    expect(started[0]?.keyframes).toEqual([
      { transform: "translateY(0px)" },
      { transform: "translateY(100%)" },
    ]);
    expect(onExited).not.toHaveBeenCalled();
    finish(started[0]);
    expect(onExited).toHaveBeenCalledTimes(1);
  });
});

describe("small motion pieces", () => {
  it("marks a pressable as pressed between press-in and press-out, before the caller's handler", () => {
    const seen: (string | null)[] = [];
    render(
      <PressableFeedback
        feedback="dim"
        onPointerDown={(e) => seen.push(e.currentTarget.getAttribute("data-pressed"))}
      >
        Go
      </PressableFeedback>,
    );
    const button = screen.getByRole("button", { name: "Go" });
    expect(button.className).toContain("pgw-press-dim");
    fireEvent.pointerDown(button);
    expect(seen).toEqual([""]);
    fireEvent.pointerUp(button);
    expect(button.hasAttribute("data-pressed")).toBe(false);
  });

  it("flashes a fresh row once and reports it played at once", () => {
    const onPlayed = vi.fn();
    render(
      <NewRowMotion fresh onPlayed={onPlayed}>
        row
      </NewRowMotion>,
    );
    expect(onPlayed).toHaveBeenCalledTimes(1);
    expect(screen.getByTestId("new-row")).toBeTruthy();
    const flash = started.find((a) => a.element === screen.getByTestId("row-flash"));
    expect(flash?.options.duration).toBe(500);
    finish(flash);
    expect(screen.queryByTestId("row-flash")).toBeNull();
  });
});
