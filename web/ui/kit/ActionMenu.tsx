import { Check } from "lucide-react";
import { useMemo } from "react";
import { useColorScheme } from "../theme/colorScheme";
import type { Anchor } from "./anchorOf";
import { closingFirst, type MenuEntry } from "./actionMenuItems";
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuLabel,
  DropdownMenuSeparator,
  DropdownMenuShortcut,
  DropdownMenuSub,
  DropdownMenuSubContent,
  DropdownMenuSubTrigger,
  DropdownMenuTrigger,
} from "./DropdownMenu";

/** Props of `ActionMenu`. */
export interface ActionMenuProps {
  items: readonly MenuEntry[];
  anchor: Anchor;
  label: string;
  onClose: () => void;
  testId?: string;
  returnFocus?: HTMLElement | null;
}

function Entries({ items }: { items: readonly MenuEntry[] }) {
  return (
    <>
      {items.map((item) => {
        switch (item.kind) {
          case "heading":
            return <DropdownMenuLabel key={item.id}>{item.label}</DropdownMenuLabel>;
          case "separator":
            return <DropdownMenuSeparator key={item.id} />;
          case "submenu":
            return (
              <DropdownMenuSub key={item.id}>
                <DropdownMenuSubTrigger>
                  {item.icon && <item.icon size={16} aria-hidden />}
                  {item.label}
                </DropdownMenuSubTrigger>
                <DropdownMenuSubContent>
                  <Entries items={item.items} />
                </DropdownMenuSubContent>
              </DropdownMenuSub>
            );
          default:
            return (
              <DropdownMenuItem
                key={item.id}
                variant={item.danger ? "destructive" : "default"}
                onSelect={() => item.onSelect?.()}
              >
                {item.icon && <item.icon size={16} aria-hidden />}
                <span className="flex-1">{item.label}</span>
                {item.badge && <span className="text-xs text-muted-foreground">{item.badge}</span>}
                {item.hint && <DropdownMenuShortcut>{item.hint}</DropdownMenuShortcut>}
                {item.checked && <Check size={16} aria-hidden />}
              </DropdownMenuItem>
            );
        }
      })}
    </>
  );
}

/** An anchored menu whose choices close it before their action runs. */
export function ActionMenu({
  items,
  anchor,
  label,
  onClose,
  testId,
  returnFocus,
}: ActionMenuProps) {
  const scheme = useColorScheme();
  const rewritten = useMemo(() => closingFirst(items, onClose), [items, onClose]);
  return (
    <DropdownMenu open onOpenChange={(open) => !open && onClose()}>
      <DropdownMenuTrigger asChild>
        <span
          aria-hidden
          className="pointer-events-none fixed"
          style={{
            left: anchor.left,
            top: anchor.top,
            width: 0,
            height: Math.max(0, anchor.bottom - anchor.top),
          }}
        />
      </DropdownMenuTrigger>
      <DropdownMenuContent
        align="start"
        aria-label={label}
        data-testid={testId}
        className={scheme === "dark" ? "dark" : undefined}
        onCloseAutoFocus={(event) => {
          event.preventDefault();
          returnFocus?.focus();
        }}
      >
        <Entries items={rewritten} />
      </DropdownMenuContent>
    </DropdownMenu>
  );
}
