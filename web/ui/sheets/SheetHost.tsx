import { FocusScope } from "@radix-ui/react-focus-scope";
import { useEffect, useLayoutEffect, useRef } from "react";
import { cn } from "../kit/cn";
import { animateProperty } from "../motion/animate";
import {
  DIM_COLOR,
  DIM_IN_MS,
  EASE_DRAWER,
  FADE_MS,
  SHEET_CLOSE_MS,
  SHEET_OPEN_MS,
} from "../motion/constants";
import { prefersReducedMotion } from "../motion/reducedMotion";
import { removeSheet, topSheetId, useSheetEntries, type SheetEntry } from "./sheetRegistry";

function openSheet(panel: HTMLElement, dim: HTMLElement): void {
  if (prefersReducedMotion()) {
    for (const element of [panel, dim]) {
      animateProperty(element, {
        property: "opacity",
        from: "0",
        to: "1",
        duration: FADE_MS,
        easing: "ease-out",
      });
    }
    return;
  }
  animateProperty(panel, {
    property: "transform",
    from: "translateY(100%)",
    to: "translateY(0px)",
    duration: SHEET_OPEN_MS,
    easing: EASE_DRAWER,
  });
  animateProperty(dim, {
    property: "opacity",
    from: "0",
    to: "1",
    duration: DIM_IN_MS,
    easing: EASE_DRAWER,
  });
}

function closeSheet(panel: HTMLElement, dim: HTMLElement): Animation | null {
  const reduce = prefersReducedMotion();
  const duration = reduce ? FADE_MS : SHEET_CLOSE_MS;
  const easing = reduce ? "ease-out" : EASE_DRAWER;
  animateProperty(dim, { property: "opacity", to: "0", duration, easing, keepEnd: true });
  return reduce
    ? animateProperty(panel, { property: "opacity", to: "0", duration, easing, keepEnd: true })
    : animateProperty(panel, {
        property: "transform",
        to: "translateY(100%)",
        duration,
        easing,
        keepEnd: true,
      });
}

function SheetView({ entry }: { entry: SheetEntry }) {
  const { props, leaving, id } = entry;
  const panel = useRef<HTMLDivElement>(null);
  const dim = useRef<HTMLDivElement>(null);
  const animate = props.animate !== false;

  const opened = useRef(false);
  useLayoutEffect(() => {
    // Only the first paint animates in; neither later prop changes nor a remount of the same entry replay it.
    if (opened.current) return;
    opened.current = true;
    if (animate && panel.current && dim.current) openSheet(panel.current, dim.current);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  useEffect(() => {
    if (!leaving) return;
    if (!panel.current || !dim.current) {
      removeSheet(id);
      return;
    }
    const animation = closeSheet(panel.current, dim.current);
    if (!animation) {
      removeSheet(id);
      return;
    }
    // A cancelled animation never finishes; the registry's safety timer removes the sheet then.
    animation.onfinish = () => removeSheet(id);
  }, [leaving, id]);

  // Escape closes the top sheet, so a keyboard user is never stuck behind one.
  const onClose = props.onClose;
  useEffect(() => {
    if (leaving || !onClose) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape" && !event.defaultPrevented && topSheetId() === id) onClose();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [leaving, onClose, id]);

  const modal = !leaving && !!props.panelProps?.["aria-modal"];
  return (
    <div
      className={cn("fixed inset-0 z-[60]", leaving && "pointer-events-none")}
      aria-hidden={leaving || undefined}
    >
      <div
        ref={dim}
        data-testid="sheet-dim"
        className="absolute inset-0"
        style={{
          background: DIM_COLOR,
          backdropFilter: props.blur ? `blur(${props.blur}px)` : undefined,
        }}
      >
        <button
          type="button"
          tabIndex={-1}
          aria-label={props.backdropLabel ?? "Close"}
          data-testid={props.backdropTestID}
          className="absolute inset-0 h-full w-full cursor-default"
          onClick={() => props.onClose?.()}
        />
      </div>
      <FocusScope asChild trapped={modal} loop={modal}>
        <div
          ref={panel}
          {...(leaving ? {} : props.panelProps)}
          data-testid={leaving ? "sheet-leaving" : props.testID}
          style={props.panelStyle}
          className={cn("absolute bottom-0 left-0 right-0", props.panelClassName)}
        >
          {props.children}
        </div>
      </FocusScope>
    </div>
  );
}

/** Draws the sheets registered for one host, each keyed by its id. */
export function SheetHost({ host }: { host: string }) {
  const entries = useSheetEntries(host);
  return (
    <>
      {entries.map((entry) => (
        <SheetView key={entry.id} entry={entry} />
      ))}
    </>
  );
}
