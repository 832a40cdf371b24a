import { useEffect, useRef, type PointerEvent as ReactPointerEvent, type ReactNode } from "react";
import { animateProperty } from "../ui/motion/animate";
import { prefersReducedMotion } from "../ui/motion/reducedMotion";
import {
  SWIPE_DISTANCE,
  swipeAction,
  swipeAxis,
  swipeOffset,
  swipeTilt,
  type SwipeAction,
} from "./swipeRules";

const FLY_MS = 180;
const FLY_EASING = "cubic-bezier(0.23, 1, 0.32, 1)";
// A critically damped return: no overshoot, settling quickly.
const SPRING_MS = 260;
const SPRING_EASING = "cubic-bezier(0.25, 0.9, 0.35, 1)";
const FADE_OUT_MS = 100;
const FADE_IN_MS = 120;
const FADE_IN_REDUCED_MS = 80;
const FLY_MARGIN = 40;

const HINTS: { action: SwipeAction; label: string; color: string; place: string }[] = [
  { action: "done", label: "Done", color: "#0F766E", place: "right-4 top-1/2 -translate-y-1/2" },
  { action: "skip", label: "Skip", color: "#2563EB", place: "left-4 top-1/2 -translate-y-1/2" },
  { action: "snooze", label: "Snooze", color: "#B45309", place: "left-1/2 top-4 -translate-x-1/2" },
];

interface Drag {
  id: number;
  x0: number;
  y0: number;
  axis: "x" | "y" | null;
  dx: number;
  dy: number;
  vx: number;
  vy: number;
  at: number;
  armed: SwipeAction | null;
}

/** Props of the card's swipe: only the handle (the card header) takes the gesture. */
export interface CardSwipeProps {
  cardKey: string;
  enabled: boolean;
  onAction: (action: SwipeAction) => void;
  handle: (props: {
    onPointerDown: (event: ReactPointerEvent) => void;
    style: { touchAction: "none" };
  }) => ReactNode;
  children: ReactNode;
  radius: number;
  fill?: string;
}

function hintProgress(action: SwipeAction, x: number, y: number): number {
  const distance = action === "done" ? -x : action === "skip" ? x : y;
  return Math.min(1, Math.max(0, distance / SWIPE_DISTANCE));
}

/** Swipes the card left for Done, right for Skip and down for Snooze. */
export function CardSwipe({
  cardKey,
  enabled,
  onAction,
  handle,
  children,
  radius,
  fill,
}: CardSwipeProps) {
  const card = useRef<HTMLDivElement | null>(null);
  const hints = useRef<Partial<Record<SwipeAction, HTMLDivElement | null>>>({});
  const drag = useRef<Drag | null>(null);
  const latest = useRef(onAction);
  latest.current = onAction;

  const place = (x: number, y: number) => {
    const element = card.current;
    if (!element) return;
    const reduced = prefersReducedMotion();
    const tilt = swipeTilt(x, element.offsetWidth);
    element.style.transform = reduced ? "" : `translate(${x}px, ${y}px) rotate(${tilt}deg)`;
  };

  const showHints = (x: number, y: number, armed: SwipeAction | null) => {
    const reduced = prefersReducedMotion();
    for (const { action } of HINTS) {
      const element = hints.current[action];
      if (!element) continue;
      element.style.opacity = String(
        reduced ? (armed === action ? 1 : 0) : hintProgress(action, x, y),
      );
    }
  };

  const springBack = () => {
    const element = card.current;
    showHints(0, 0, null);
    if (!element) return;
    const from = element.style.transform || "none";
    element.style.transform = "";
    animateProperty(element, {
      property: "transform",
      from,
      to: "none",
      duration: SPRING_MS,
      easing: SPRING_EASING,
    });
  };

  useEffect(() => {
    const element = card.current;
    if (!element) return;
    for (const running of element.getAnimations?.() ?? []) running.cancel();
    element.style.transform = "";
    element.style.opacity = "";
    showHints(0, 0, null);
    if (!enabled) return;
    animateProperty(element, {
      property: "opacity",
      from: "0",
      to: "1",
      duration: prefersReducedMotion() ? FADE_IN_REDUCED_MS : FADE_IN_MS,
      easing: "ease-out",
    });
  }, [cardKey, enabled]);

  const offsets = (state: Drag) =>
    state.axis === "x"
      ? { x: swipeOffset(state.dx), y: 0 }
      : state.axis === "y"
        ? { x: 0, y: swipeOffset(Math.max(0, state.dy)) }
        : { x: 0, y: 0 };

  const onPointerDown = (event: ReactPointerEvent) => {
    if (!enabled || event.button !== 0) return;
    const target = event.currentTarget as HTMLElement;
    target.setPointerCapture?.(event.pointerId);
    drag.current = {
      id: event.pointerId,
      x0: event.clientX,
      y0: event.clientY,
      axis: null,
      dx: 0,
      dy: 0,
      vx: 0,
      vy: 0,
      at: event.timeStamp,
      armed: null,
    };
    const move = (e: PointerEvent) => {
      const state = drag.current;
      if (!state || e.pointerId !== state.id) return;
      const dx = e.clientX - state.x0;
      const dy = e.clientY - state.y0;
      const dt = Math.max(1, e.timeStamp - state.at);
      state.vx = (dx - state.dx) / dt;
      state.vy = (dy - state.dy) / dt;
      state.dx = dx;
      state.dy = dy;
      state.at = e.timeStamp;
      state.axis ??= swipeAxis(dx, dy);
      if (!state.axis) return;
      const { x, y } = offsets(state);
      place(x, y);
      state.armed = swipeAction(dx, dy, 0, 0, state.axis);
      showHints(x, y, state.armed);
    };
    const end = (e: PointerEvent) => {
      const state = drag.current;
      if (!state || e.pointerId !== state.id) return;
      target.removeEventListener("pointermove", move);
      target.removeEventListener("pointerup", end);
      target.removeEventListener("pointercancel", end);
      drag.current = null;
      const action =
        e.type === "pointerup" && state.axis
          ? swipeAction(state.dx, state.dy, state.vx, state.vy, state.axis)
          : null;
      if (action === null || action === "snooze") {
        springBack();
        if (action === "snooze") latest.current("snooze");
        return;
      }
      fly(action, offsets(state));
    };
    target.addEventListener("pointermove", move);
    target.addEventListener("pointerup", end);
    target.addEventListener("pointercancel", end);
  };

  const fly = (action: "done" | "skip", from: { x: number; y: number }) => {
    const element = card.current;
    if (!element) {
      latest.current(action);
      return;
    }
    const run = prefersReducedMotion()
      ? animateProperty(element, {
          property: "opacity",
          to: "0",
          duration: FADE_OUT_MS,
          easing: "linear",
          keepEnd: true,
        })
      : animateProperty(element, {
          property: "transform",
          from: element.style.transform || `translate(${from.x}px, 0px)`,
          to: `translate(${(action === "done" ? -1 : 1) * (element.offsetWidth + FLY_MARGIN)}px, 0px) rotate(${action === "done" ? -3 : 3}deg)`,
          duration: FLY_MS,
          easing: FLY_EASING,
          keepEnd: true,
        });
    if (!run) {
      latest.current(action);
      return;
    }
    run.onfinish = () => {
      showHints(0, 0, null);
      latest.current(action);
    };
  };

  return (
    <div
      ref={card}
      data-testid="inbox-card-swipe"
      className="relative border border-border bg-card shadow-md"
      style={{ borderRadius: radius, ...(fill ? { background: fill } : {}) }}
    >
      {handle({ onPointerDown, style: { touchAction: "none" } })}
      {children}
      {HINTS.map((hint) => (
        <div
          key={hint.action}
          ref={(element) => {
            hints.current[hint.action] = element;
          }}
          aria-hidden
          className={`pointer-events-none absolute rounded-full px-3 py-1 text-xs font-semibold text-white ${hint.place}`}
          style={{ background: hint.color, opacity: 0 }}
        >
          {hint.label}
        </div>
      ))}
    </div>
  );
}
