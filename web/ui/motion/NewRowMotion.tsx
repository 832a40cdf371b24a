import { useLayoutEffect, useRef, useState, type ReactNode } from "react";
import { animateProperty } from "./animate";
import { EASE_IN_OUT, EASE_OUT, NEW_ROW_FLASH_MS } from "./constants";
import { prefersReducedMotion } from "./reducedMotion";

const NEW_ROW_ENTER_MS = 150;

/** A newly added row slides into place and flashes once. */
export function NewRowMotion({
  fresh,
  onPlayed,
  children,
}: {
  fresh: boolean;
  onPlayed?: () => void;
  children: ReactNode;
}) {
  const row = useRef<HTMLDivElement>(null);
  const flash = useRef<HTMLDivElement>(null);
  const [flashing, setFlashing] = useState(fresh);

  const played = useRef(false);
  useLayoutEffect(() => {
    if (!fresh || played.current) return;
    played.current = true;
    onPlayed?.();
    if (row.current && typeof row.current.animate === "function" && !prefersReducedMotion()) {
      row.current.animate(
        [
          { opacity: 0, transform: "translateY(-4px)" },
          { opacity: 1, transform: "translateY(0px)" },
        ],
        { duration: NEW_ROW_ENTER_MS, easing: EASE_OUT },
      );
    }
    const fade = flash.current
      ? animateProperty(flash.current, {
          property: "opacity",
          from: "1",
          to: "0",
          duration: NEW_ROW_FLASH_MS,
          easing: EASE_IN_OUT,
          keepEnd: true,
        })
      : null;
    if (fade) fade.onfinish = () => setFlashing(false);
    else setFlashing(false);
    // The entrance plays once, on mount.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  return (
    <div ref={row} className="relative" data-testid={fresh ? "new-row" : undefined}>
      {children}
      {flashing && (
        <div
          ref={flash}
          data-testid="row-flash"
          className="pointer-events-none absolute inset-0 rounded-md bg-[#3b82f6]/15 dark:bg-[#60a5fa]/20"
        />
      )}
    </div>
  );
}
