import * as DialogPrimitive from "@radix-ui/react-dialog";
import { X } from "lucide-react";
import type { ComponentPropsWithoutRef, HTMLAttributes } from "react";
import { cn } from "./cn";

/** The dialog root. */
export const Dialog = DialogPrimitive.Root;
/** The element that opens the dialog. */
export const DialogTrigger = DialogPrimitive.Trigger;
/** Renders the dialog outside the current stacking context. */
export const DialogPortal = DialogPrimitive.Portal;
/** Any element that closes the dialog. */
export const DialogClose = DialogPrimitive.Close;

/** The dimmed layer behind a dialog. */
export function DialogOverlay({
  className,
  ...props
}: ComponentPropsWithoutRef<typeof DialogPrimitive.Overlay>) {
  return (
    <DialogPrimitive.Overlay
      className={cn(
        "fixed inset-0 z-50 flex items-center justify-center bg-black/50 p-2 animate-in fade-in-0 pgw-reduce-fade",
        className,
      )}
      {...props}
    />
  );
}

/** Props of `DialogContent`: the panel's, plus the element to portal into. */
export interface DialogContentProps extends ComponentPropsWithoutRef<
  typeof DialogPrimitive.Content
> {
  portalHost?: HTMLElement | null;
}

/** The dialog's panel with its close button, centred over the overlay. */
export function DialogContent({ portalHost, className, children, ...props }: DialogContentProps) {
  return (
    <DialogPortal container={portalHost ?? undefined}>
      <DialogOverlay>
        <DialogPrimitive.Content
          className={cn(
            "relative z-50 flex w-full max-w-[calc(100%-2rem)] flex-col gap-4 rounded-lg border border-border bg-background p-6 shadow-lg shadow-black/5 duration-200 animate-in fade-in-0 zoom-in-95 pgw-reduce-fade sm:max-w-lg",
            className,
          )}
          {...props}
        >
          {children}
          <DialogPrimitive.Close className="group absolute right-4 top-4 rounded-sm opacity-70 outline-none ring-offset-background before:absolute before:-inset-3 hover:opacity-100 focus-visible:ring-2 focus-visible:ring-ring focus-visible:ring-offset-2 active:opacity-100">
            <X size={16} aria-hidden className="text-accent-foreground" />
            <span className="sr-only">Close</span>
          </DialogPrimitive.Close>
        </DialogPrimitive.Content>
      </DialogOverlay>
    </DialogPortal>
  );
}

/** Title and description block of a dialog. */
export function DialogHeader({ className, ...props }: HTMLAttributes<HTMLDivElement>) {
  return (
    <div className={cn("flex flex-col gap-2 text-center sm:text-left", className)} {...props} />
  );
}

/** The dialog's button row. */
export function DialogFooter({ className, ...props }: HTMLAttributes<HTMLDivElement>) {
  return (
    <div
      className={cn("flex flex-col-reverse gap-2 sm:flex-row sm:justify-end", className)}
      {...props}
    />
  );
}

/** The dialog's title, also its accessible name. */
export function DialogTitle({
  className,
  ...props
}: ComponentPropsWithoutRef<typeof DialogPrimitive.Title>) {
  return (
    <DialogPrimitive.Title
      className={cn("text-lg font-semibold leading-none text-foreground", className)}
      {...props}
    />
  );
}

/** The dialog's explanatory text. */
export function DialogDescription({
  className,
  ...props
}: ComponentPropsWithoutRef<typeof DialogPrimitive.Description>) {
  return (
    <DialogPrimitive.Description
      className={cn("text-sm text-muted-foreground", className)}
      {...props}
    />
  );
}
