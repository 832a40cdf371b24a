import {
  useLayoutEffect,
  useRef,
  type CSSProperties,
  type HTMLAttributes,
  type ReactNode,
} from "react";
import { cn } from "../kit/cn";
import { EASE_OUT } from "../motion/constants";
import { prefersReducedMotion } from "../motion/reducedMotion";
import { toastKeyboardLift, toastObstruction, useKeyboardFrame } from "./keyboardFrame";
import { KEYBOARD_TOOLBAR_HEIGHT, useKeyboardToolbarShown } from "./keyboardToolbar";
import { TOAST_BOTTOM_PX, type ToastRecord } from "./toastReducer";

const REORDER_MS = 150;

/** The wrapper of one toast, which runs its entering or leaving animation. */
export function ToastMotion({
  id,
  leaving,
  children,
}: {
  id: number;
  leaving: boolean;
  children: ReactNode;
}) {
  return (
    <div id={`pgw-toast-${id}`} className={leaving ? "pgw-toast-leave" : "pgw-toast-enter"}>
      {children}
    </div>
  );
}

/** Props of `ToastStack`. */
export interface ToastStackProps extends HTMLAttributes<HTMLDivElement> {
  lift?: number;
  style?: CSSProperties;
}

/** The toast column; toasts that move when others come or go slide to their new place. */
export function ToastStack({ lift = 0, style, className, children, ...props }: ToastStackProps) {
  const stack = useRef<HTMLDivElement>(null);
  const tops = useRef(new Map<string, number>());
  const lastLift = useRef(lift);

  useLayoutEffect(() => {
    const element = stack.current;
    if (!element) return;
    const liftChange = lift - lastLift.current;
    lastLift.current = lift;
    const seen = new Map<string, number>();
    for (const child of Array.from(element.children) as HTMLElement[]) {
      const top = child.getBoundingClientRect().top;
      seen.set(child.id, top);
      const before = tops.current.get(child.id);
      const moved = before === undefined ? 0 : before - top - liftChange;
      if (
        before === undefined ||
        child.classList.contains("pgw-toast-leave") ||
        Math.abs(moved) < 0.5 ||
        prefersReducedMotion() ||
        typeof child.animate !== "function"
      ) {
        continue;
      }
      child.animate([{ transform: `translateY(${moved}px)` }, { transform: "translateY(0px)" }], {
        duration: REORDER_MS,
        easing: EASE_OUT,
        composite: "add",
      });
    }
    tops.current = seen;
  });

  return (
    <div
      ref={stack}
      data-testid="toast-stack"
      className={cn("flex flex-col items-center gap-2", className)}
      style={{ ...style, transform: lift ? `translateY(${-lift}px)` : undefined }}
      {...props}
    >
      {children}
    </div>
  );
}

function Toast({
  toast,
  onAction,
}: {
  toast: ToastRecord;
  onAction: (toast: ToastRecord) => void;
}) {
  const ids = toast.leaving
    ? { root: "toast-leaving", message: "toast-leaving-message", action: "toast-leaving-action" }
    : { root: "toast", message: "toast-message", action: "toast-action" };
  return (
    <div
      role="status"
      aria-live="polite"
      data-testid={ids.root}
      className="pointer-events-auto flex items-center gap-3 rounded-lg bg-[rgb(23,23,23)] py-2.5 pl-4 pr-2 shadow-lg shadow-black/20 dark:border dark:border-[rgb(64,64,64)] dark:bg-[rgb(38,38,38)]"
    >
      <span data-testid={ids.message} className="min-w-0 shrink text-sm text-white">
        {toast.message}
      </span>
      {toast.action ? (
        <button
          type="button"
          data-testid={ids.action}
          onClick={() => onAction(toast)}
          className="rounded-md px-2 py-1 text-sm font-semibold text-[rgb(125,211,252)] outline-none hover:bg-white/10 focus-visible:ring-2 focus-visible:ring-white/40 active:bg-white/10"
        >
          {toast.action.label}
        </button>
      ) : (
        <span className="w-2" aria-hidden />
      )}
    </div>
  );
}

/** The fixed layer of toasts near the bottom edge, lifted over the on-screen keyboard. */
export function ToastLayer({
  toasts,
  onAction,
}: {
  toasts: ToastRecord[];
  onAction: (toast: ToastRecord) => void;
}) {
  const frame = useKeyboardFrame();
  const toolbar = useKeyboardToolbarShown() ? KEYBOARD_TOOLBAR_HEIGHT : 0;
  const lift = toastKeyboardLift(toastObstruction(frame, window.innerHeight, toolbar), 0);
  return (
    <div
      className="pointer-events-none fixed inset-x-0 z-[60] px-4"
      style={{ bottom: `calc(${TOAST_BOTTOM_PX}px + env(safe-area-inset-bottom))` }}
    >
      <ToastStack lift={lift}>
        {toasts.map((toast) => (
          <ToastMotion key={toast.id} id={toast.id} leaving={toast.leaving}>
            <Toast toast={toast} onAction={onAction} />
          </ToastMotion>
        ))}
      </ToastStack>
    </div>
  );
}
