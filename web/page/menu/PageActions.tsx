import { MoreHorizontal } from "lucide-react";
import { useRef, useState, type MouseEvent, type RefObject } from "react";
import { Icon } from "../../ui/kit/Icon";
import type { PageEntry } from "../../workspace/pages";
import type { AnchorRect } from "../commands/pageActionTypes";
import { usePageCommands } from "../commands/usePageCommands";
import { usePageShortcuts } from "../commands/usePageShortcuts";
import { useRegisterPageCommands } from "../commands/useRegisterPageCommands";
import { PageMenu } from "./PageMenu";
import type { ActionRow } from "./pageMenuRows";

interface OpenMenu {
  anchor: AnchorRect;
  fromKeyboard: boolean;
}

/**
 * The page header's "Page actions" button and the menu it opens. While the page is the active
 * one it also offers the page's commands to the palette and listens for the page keys.
 */
export function PageActions({
  page,
  undoRef,
  active,
  extra,
  size = 32,
}: {
  page: PageEntry;
  undoRef: RefObject<(() => void) | null> | null;
  active: boolean;
  /** Rows put first in the menu. */
  extra?: readonly ActionRow[];
  size?: number;
}) {
  const actions = usePageCommands(page, undoRef);
  useRegisterPageCommands(page, actions, active);
  usePageShortcuts(actions, active);
  const button = useRef<HTMLButtonElement | null>(null);
  const [open, setOpen] = useState<OpenMenu | null>(null);

  // A click with no pointer presses (detail 0) came from Enter or Space.
  const toggle = (event: MouseEvent<HTMLButtonElement>) => {
    if (open) return setOpen(null);
    const rect = button.current?.getBoundingClientRect();
    if (!rect) return;
    const { left, top, right, bottom } = rect;
    setOpen({ anchor: { left, top, right, bottom }, fromKeyboard: event.detail === 0 });
  };

  return (
    <>
      <button
        ref={button}
        type="button"
        aria-label="Page actions"
        title="Page actions"
        aria-haspopup="menu"
        aria-expanded={open !== null}
        data-testid="page-actions"
        className="flex shrink-0 items-center justify-center rounded-md text-muted-foreground hover:bg-accent"
        style={{ width: size, height: size }}
        onClick={toggle}
      >
        <Icon as={MoreHorizontal} size={16} />
      </button>
      {open && (
        <PageMenu
          page={page}
          actions={actions}
          anchor={open.anchor}
          fromKeyboard={open.fromKeyboard}
          extra={extra}
          returnFocus={open.fromKeyboard ? button.current : null}
          trigger={button.current}
          onClose={() => setOpen(null)}
        />
      )}
    </>
  );
}
