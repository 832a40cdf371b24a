import * as Menu from "@radix-ui/react-dropdown-menu";
import { Check, ChevronRight } from "lucide-react";
import type { ComponentPropsWithoutRef, CSSProperties, HTMLAttributes } from "react";
import { cn } from "./cn";

/** The menu root. */
export const DropdownMenu = Menu.Root;
/** The element that opens the menu. */
export const DropdownMenuTrigger = Menu.Trigger;
/** A group of related items. */
export const DropdownMenuGroup = Menu.Group;
/** Renders the menu outside the current stacking context. */
export const DropdownMenuPortal = Menu.Portal;
/** A nested menu. */
export const DropdownMenuSub = Menu.Sub;
/** A set of mutually exclusive radio items. */
export const DropdownMenuRadioGroup = Menu.RadioGroup;

const itemBase =
  "relative flex cursor-default select-none items-center gap-2 rounded-sm px-2 py-2 text-sm text-popover-foreground outline-none focus:bg-accent focus:text-accent-foreground active:bg-accent active:text-accent-foreground data-[disabled]:pointer-events-none data-[disabled]:opacity-50 sm:py-1.5 [&_svg]:pointer-events-none [&_svg]:shrink-0";

const panel =
  "z-50 min-w-[8rem] overflow-hidden rounded-md border border-border bg-popover p-1 text-popover-foreground shadow-lg shadow-black/5 animate-in fade-in-0 zoom-in-95 pgw-reduce-fade data-[side=bottom]:slide-in-from-top-2 data-[side=top]:slide-in-from-bottom-2 data-[side=left]:slide-in-from-right-2 data-[side=right]:slide-in-from-left-2";

/** Props of `DropdownMenuContent`. */
export interface DropdownMenuContentProps extends ComponentPropsWithoutRef<typeof Menu.Content> {
  overlayClassName?: string;
  overlayStyle?: CSSProperties;
  portalHost?: HTMLElement | null;
}

/** The menu's panel, in a portal over an optional styled layer. */
export function DropdownMenuContent({
  overlayClassName,
  overlayStyle,
  portalHost,
  side = "bottom",
  sideOffset = 4,
  className,
  ...props
}: DropdownMenuContentProps) {
  return (
    <Menu.Portal container={portalHost ?? undefined}>
      {/* No animation on this layer: its transform would become the containing block of the
          fixed-positioned panel, which then lands off screen once the animation ends. */}
      <div className={overlayClassName} style={overlayStyle}>
        <Menu.Content
          side={side}
          sideOffset={sideOffset}
          className={cn("animate-in fade-in-0", panel, className)}
          {...props}
        />
      </div>
    </Menu.Portal>
  );
}

/** Props of `DropdownMenuItem`. */
export interface DropdownMenuItemProps extends ComponentPropsWithoutRef<typeof Menu.Item> {
  variant?: "default" | "destructive";
  inset?: boolean;
}

/** One choice of the menu. */
export function DropdownMenuItem({
  variant = "default",
  inset,
  className,
  ...props
}: DropdownMenuItemProps) {
  return (
    <Menu.Item
      className={cn(
        itemBase,
        variant === "destructive" &&
          "text-destructive focus:bg-destructive/10 focus:text-destructive active:bg-destructive/10 dark:focus:bg-destructive/20 dark:active:bg-destructive/20",
        inset && "pl-8",
        className,
      )}
      {...props}
    />
  );
}

/** An item with a check mark while checked. */
export function DropdownMenuCheckboxItem({
  className,
  children,
  ...props
}: ComponentPropsWithoutRef<typeof Menu.CheckboxItem>) {
  return (
    <Menu.CheckboxItem className={cn(itemBase, "pl-8", className)} {...props}>
      <span className="absolute left-2 flex size-3.5 items-center justify-center">
        <Menu.ItemIndicator>
          <Check size={16} aria-hidden />
        </Menu.ItemIndicator>
      </span>
      {children}
    </Menu.CheckboxItem>
  );
}

/** An item of a radio group, marked with a dot while chosen. */
export function DropdownMenuRadioItem({
  className,
  children,
  ...props
}: ComponentPropsWithoutRef<typeof Menu.RadioItem>) {
  return (
    <Menu.RadioItem className={cn(itemBase, "pl-8", className)} {...props}>
      <span className="absolute left-2 flex size-3.5 items-center justify-center">
        <Menu.ItemIndicator>
          <span className="block size-2 rounded-full bg-foreground" />
        </Menu.ItemIndicator>
      </span>
      {children}
    </Menu.RadioItem>
  );
}

/** A heading inside the menu. */
export function DropdownMenuLabel({
  inset,
  className,
  ...props
}: ComponentPropsWithoutRef<typeof Menu.Label> & { inset?: boolean }) {
  return (
    <Menu.Label
      className={cn(
        "px-2 py-2 text-sm font-medium text-foreground sm:py-1.5",
        inset && "pl-8",
        className,
      )}
      {...props}
    />
  );
}

/** A thin line between groups of items. */
export function DropdownMenuSeparator({
  className,
  ...props
}: ComponentPropsWithoutRef<typeof Menu.Separator>) {
  return <Menu.Separator className={cn("-mx-1 my-1 h-px bg-border", className)} {...props} />;
}

/** A key hint at the end of an item. */
export function DropdownMenuShortcut({ className, ...props }: HTMLAttributes<HTMLSpanElement>) {
  return (
    <span
      className={cn("ml-auto text-xs tracking-widest text-muted-foreground", className)}
      {...props}
    />
  );
}

/** The item that opens a submenu. */
export function DropdownMenuSubTrigger({
  inset,
  iconClassName,
  className,
  children,
  ...props
}: ComponentPropsWithoutRef<typeof Menu.SubTrigger> & { inset?: boolean; iconClassName?: string }) {
  return (
    <Menu.SubTrigger
      className={cn(
        itemBase,
        "data-[state=open]:bg-accent data-[state=open]:text-accent-foreground",
        inset && "pl-8",
        className,
      )}
      {...props}
    >
      {children}
      <ChevronRight size={16} aria-hidden className={cn("ml-auto", iconClassName)} />
    </Menu.SubTrigger>
  );
}

/** The panel of a submenu. */
export function DropdownMenuSubContent({
  className,
  ...props
}: ComponentPropsWithoutRef<typeof Menu.SubContent>) {
  return (
    <Menu.Portal>
      <Menu.SubContent
        className={cn(
          panel,
          "data-[state=closed]:animate-out data-[state=closed]:fade-out-0 data-[state=closed]:zoom-out-95",
          className,
        )}
        {...props}
      />
    </Menu.Portal>
  );
}
