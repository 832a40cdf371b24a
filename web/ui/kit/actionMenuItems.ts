import type { LucideIcon } from "lucide-react";

/** A choosable entry of an anchored menu. */
export interface MenuActionItem {
  kind?: "item";
  id: string;
  label: string;
  icon?: LucideIcon;
  checked?: boolean;
  hint?: string;
  badge?: string;
  danger?: boolean;
  onSelect?: () => void;
}

/** An entry that opens a nested level. */
export interface MenuSubmenu {
  kind: "submenu";
  id: string;
  label: string;
  icon?: LucideIcon;
  hint?: string;
  items: MenuEntry[];
}

/** Any entry of an anchored menu. */
export type MenuEntry =
  | MenuActionItem
  | MenuSubmenu
  | { kind: "heading"; id: string; label: string }
  | { kind: "separator"; id: string };

/** The items with every choice closing the menu first and then running its own action. */
export function closingFirst(items: readonly MenuEntry[], onClose: () => void): MenuEntry[] {
  return items.map((item) => {
    if (item.kind === undefined || item.kind === "item") {
      const action = item.onSelect;
      return {
        ...item,
        onSelect: () => {
          onClose();
          action?.();
        },
      };
    }
    if (item.kind === "submenu") return { ...item, items: closingFirst(item.items, onClose) };
    return item;
  });
}
