import { useCallback, useState } from "react";

/**
 * Whether the phone drawer is open; a new address closes it. The close happens while rendering,
 * not in an effect: an effect runs after the shell's first paint and would undo a press that
 * came before it on a busy device.
 */
export function useDrawerOpen(pathname: string): [boolean, (open: boolean) => void] {
  const [drawer, setDrawer] = useState({ open: false, pathname });
  if (drawer.pathname !== pathname) setDrawer({ open: false, pathname });
  const setOpen = useCallback(
    (open: boolean) => setDrawer((current) => ({ ...current, open })),
    [],
  );
  return [drawer.open && drawer.pathname === pathname, setOpen];
}
