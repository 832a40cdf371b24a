import { forwardRef, type ButtonHTMLAttributes, type PointerEvent } from "react";
import { cn } from "../kit/cn";

/** Props of `PressableFeedback`: a button's, plus the kind of press feedback. */
export interface PressableFeedbackProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  feedback?: "scale" | "dim" | false;
}

/** A button that shrinks or dims while pressed. */
export const PressableFeedback = forwardRef<HTMLButtonElement, PressableFeedbackProps>(
  function PressableFeedback(
    {
      feedback = "scale",
      className,
      onPointerDown,
      onPointerUp,
      onPointerLeave,
      onPointerCancel,
      type = "button",
      ...props
    },
    ref,
  ) {
    if (!feedback) {
      return (
        <button
          ref={ref}
          type={type}
          className={className}
          onPointerDown={onPointerDown}
          onPointerUp={onPointerUp}
          onPointerLeave={onPointerLeave}
          onPointerCancel={onPointerCancel}
          {...props}
        />
      );
    }
    const pressIn = (event: PointerEvent<HTMLButtonElement>) =>
      event.currentTarget.setAttribute("data-pressed", "");
    const pressOut = (event: PointerEvent<HTMLButtonElement>) =>
      event.currentTarget.removeAttribute("data-pressed");
    return (
      <button
        ref={ref}
        type={type}
        className={cn(feedback === "scale" ? "pgw-press" : "pgw-press-dim", className)}
        onPointerDown={(event) => {
          pressIn(event);
          onPointerDown?.(event);
        }}
        onPointerUp={(event) => {
          pressOut(event);
          onPointerUp?.(event);
        }}
        onPointerLeave={(event) => {
          pressOut(event);
          onPointerLeave?.(event);
        }}
        onPointerCancel={(event) => {
          pressOut(event);
          onPointerCancel?.(event);
        }}
        {...props}
      />
    );
  },
);
