import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { createPortal } from "react-dom";
import { Button } from "../../ui/kit/Button";
import { Input } from "../../ui/kit/Input";
import { fromLocalInputValue, toLocalInputValue } from "../inline/reminderTime";

const MARGIN = 4;

/** The form's place: below the anchor, kept inside the viewport. */
export function formPosition(
  anchor: { left: number; bottom: number },
  size: { width: number; height: number },
  viewport: { width: number; height: number },
): { left: number; top: number } {
  const clamp = (value: number, room: number) => Math.max(MARGIN, Math.min(value, room - MARGIN));
  return {
    left: clamp(anchor.left, viewport.width - size.width),
    top: clamp(anchor.bottom + MARGIN, viewport.height - size.height),
  };
}

/** The reminder's own date and time, picked in a local date-and-time field. */
export function ReminderDateForm({
  anchor,
  initial,
  onSet,
  onClose,
}: {
  anchor: { left: number; bottom: number };
  initial: Date;
  onSet: (at: Date) => void;
  onClose: () => void;
}) {
  const [value, setValue] = useState(() => toLocalInputValue(initial));
  const [place, setPlace] = useState({ left: anchor.left, top: anchor.bottom + MARGIN });
  const form = useRef<HTMLFormElement>(null);
  const at = fromLocalInputValue(value);

  useLayoutEffect(() => {
    const box = form.current?.getBoundingClientRect();
    if (!box) return;
    setPlace(formPosition(anchor, box, { width: window.innerWidth, height: window.innerHeight }));
  }, [anchor]);

  useEffect(() => {
    const outside = (event: PointerEvent) => {
      if (!form.current?.contains(event.target as Node)) onClose();
    };
    const escape = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      event.preventDefault();
      onClose();
    };
    document.addEventListener("pointerdown", outside, true);
    document.addEventListener("keydown", escape, true);
    return () => {
      document.removeEventListener("pointerdown", outside, true);
      document.removeEventListener("keydown", escape, true);
    };
  }, [onClose]);

  return createPortal(
    <form
      ref={form}
      role="dialog"
      aria-label="Reminder date and time"
      data-testid="reminder-form"
      className="fixed z-50 flex w-72 flex-col gap-3 rounded-lg border border-border bg-popover p-3 text-popover-foreground shadow-lg"
      style={{ left: place.left, top: place.top }}
      onSubmit={(event) => {
        event.preventDefault();
        if (!at) return;
        onSet(at);
        onClose();
      }}
    >
      <label className="flex flex-col gap-2 text-sm font-medium">
        Remind me at
        <Input
          type="datetime-local"
          autoFocus
          value={value}
          onChange={(event) => setValue(event.target.value)}
        />
      </label>
      <div className="flex justify-end gap-2">
        <Button variant="outline" size="sm" onClick={onClose}>
          Cancel
        </Button>
        <Button type="submit" size="sm" disabled={!at}>
          Set reminder
        </Button>
      </div>
    </form>,
    document.body,
  );
}
