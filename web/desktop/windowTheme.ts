import { useEffect } from "react";
import { currentWindow } from "../platform/desktop/shell";
import { useThemePreference } from "../ui/theme/themePreference";

/**
 * The host's own menus and dialogs take the app's chosen look. With the system's look chosen the
 * host is given back the system's preference rather than the scheme on screen: the page reads the
 * system's scheme through the host, so pinning the host to it would keep the app there for good.
 */
export function useWindowTheme(): void {
  const preference = useThemePreference();
  useEffect(() => {
    const theme = preference === "system" ? null : preference;
    void currentWindow()
      .setTheme(theme)
      .catch(() => undefined);
  }, [preference]);
}
