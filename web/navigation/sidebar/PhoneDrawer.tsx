import { useEffect, useLayoutEffect, useRef, useState, type ReactNode } from "react";
import { EASE_DRAWER } from "../../ui/motion/constants";
import { lastInputModality } from "../../ui/motion/inputModality";
import { prefersReducedMotion } from "../../ui/motion/reducedMotion";
import {
  DRAWER_BACKDROP_MS,
  DRAWER_CLOSE_MS,
  DRAWER_FADE_MS,
  DRAWER_OPEN_MS,
  drawerOffset,
  drawerSettlesOpen,
} from "./drawerMotion";

type Motion = "slide" | "fade" | "none";

function motionNow(): Motion {
  if (lastInputModality() === "keyboard") return "none";
  return prefersReducedMotion() ? "fade" : "slide";
}

/** The sidebar as a drawer that slides in from the left over a backdrop, and follows a finger. */
export function PhoneDrawer({
  open,
  onOpenChange,
  width,
  children,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  width: number;
  children: ReactNode;
}) {
  const [mounted, setMounted] = useState(open);
  const [shown, setShown] = useState(false);
  const [dragOffset, setDragOffset] = useState<number | null>(null);
  const motion = useRef<Motion>("slide");
  const gesture = useRef<{
    x: number;
    start: number;
    lastX: number;
    lastT: number;
    v: number;
  } | null>(null);

  useLayoutEffect(() => {
    motion.current = motionNow();
    if (open) {
      setMounted(true);
      // Drawn closed first, then moved open, so the slide has somewhere to start from.
      const frame = requestAnimationFrame(() => setShown(true));
      return () => cancelAnimationFrame(frame);
    }
    setShown(false);
    const ms =
      motion.current === "none" ? 0 : motion.current === "fade" ? DRAWER_FADE_MS : DRAWER_CLOSE_MS;
    const timer = setTimeout(() => setMounted(false), ms);
    return () => clearTimeout(timer);
  }, [open]);

  useEffect(() => {
    if (!open) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") onOpenChange(false);
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [open, onOpenChange]);

  if (!mounted) return null;
  const kind = motion.current;
  const offset = dragOffset ?? (shown ? 0 : -width);
  const ms =
    kind === "none" || dragOffset !== null
      ? 0
      : kind === "fade"
        ? DRAWER_FADE_MS
        : shown
          ? DRAWER_OPEN_MS
          : DRAWER_CLOSE_MS;
  const panelStyle =
    kind === "fade"
      ? { opacity: shown ? 1 : 0, transition: `opacity ${ms}ms ease-out` }
      : {
          transform: `translateX(${offset}px)`,
          transition: ms ? `transform ${ms}ms ${EASE_DRAWER}` : undefined,
        };
  const backdropMs = kind === "none" ? 0 : kind === "fade" ? DRAWER_FADE_MS : DRAWER_BACKDROP_MS;
  const shownShare = dragOffset === null ? (shown ? 1 : 0) : 1 + Math.min(0, dragOffset) / width;

  return (
    <div className="fixed inset-0 z-40" data-testid="phone-drawer" data-open={shown || undefined}>
      <button
        type="button"
        aria-label="Close sidebar"
        data-testid="phone-drawer-backdrop"
        className="absolute inset-0 bg-black/40"
        style={{ opacity: shownShare, transition: `opacity ${backdropMs}ms ease-out` }}
        onClick={() => onOpenChange(false)}
      />
      <div
        className="absolute left-0 top-0 h-full bg-background shadow-lg"
        style={{ width, touchAction: "pan-y", ...panelStyle }}
        onPointerDown={(event) => {
          if (event.pointerType !== "touch") return;
          gesture.current = {
            x: event.clientX,
            start: 0,
            lastX: event.clientX,
            lastT: event.timeStamp,
            v: 0,
          };
        }}
        onPointerMove={(event) => {
          const g = gesture.current;
          if (!g) return;
          const dt = event.timeStamp - g.lastT;
          if (dt > 0) g.v = (event.clientX - g.lastX) / dt;
          g.lastX = event.clientX;
          g.lastT = event.timeStamp;
          setDragOffset(drawerOffset(g.start, event.clientX - g.x, width));
        }}
        onPointerUp={() => {
          const g = gesture.current;
          gesture.current = null;
          if (!g || dragOffset === null) return;
          setDragOffset(null);
          if (!drawerSettlesOpen(dragOffset, g.v, width)) onOpenChange(false);
        }}
        onPointerCancel={() => {
          gesture.current = null;
          setDragOffset(null);
        }}
      >
        {children}
      </div>
    </div>
  );
}
