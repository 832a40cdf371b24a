import {
  createContext,
  lazy,
  Suspense,
  useCallback,
  useContext,
  useEffect,
  useMemo,
  useRef,
  useState,
  type ReactNode,
} from "react";
import { matchesShortcut } from "../navigation/shortcuts/matchShortcut";
import { afterFirstContent } from "../shell/startupMarks";
import { useDesktopSurfacePrefs } from "./useDesktopSurfacePrefs";
import type { SettingsRequest } from "./window/settingsWindowTypes";

/** Opens and closes the settings window. */
export interface SettingsControls {
  openSettings(section?: string, row?: string, options?: { animate?: boolean }): void;
  closeSettings(): void;
  isOpen: boolean;
}

const SettingsContext = createContext<SettingsControls | null>(null);

const loadWindow = () => import("./window/SettingsWindow");
const SettingsWindow = lazy(() => loadWindow().then((m) => ({ default: m.SettingsWindow })));

/** Holds the settings window and its key. */
export function SettingsProvider({ children }: { children: ReactNode }) {
  const [request, setRequest] = useState<SettingsRequest | null>(null);
  const seq = useRef(0);
  useDesktopSurfacePrefs();

  const openSettings = useCallback<SettingsControls["openSettings"]>(
    (section, row, options = {}) => {
      seq.current += 1;
      setRequest({ section, row, animate: options.animate ?? true, seq: seq.current });
    },
    [],
  );
  const closeSettings = useCallback(() => setRequest(null), []);

  useEffect(() => afterFirstContent(() => void loadWindow().catch(() => undefined)), []);

  // After the other handlers: a screen that uses the key for itself marks it handled.
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.defaultPrevented || !matchesShortcut(event, "app.settings")) return;
      event.preventDefault();
      openSettings();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [openSettings]);

  const controls = useMemo(
    () => ({ openSettings, closeSettings, isOpen: request !== null }),
    [openSettings, closeSettings, request],
  );
  return (
    <SettingsContext.Provider value={controls}>
      {children}
      {request && (
        <Suspense fallback={null}>
          <SettingsWindow request={request} onClose={closeSettings} />
        </Suspense>
      )}
    </SettingsContext.Provider>
  );
}

/** The settings window's controls; fails outside `SettingsProvider`. */
export function useSettings(): SettingsControls {
  const controls = useContext(SettingsContext);
  if (!controls) throw new Error("useSettings must be used inside SettingsProvider");
  return controls;
}
