import { inspect } from "../values/unvalidated";
import { getBridge, invoke } from "./bridge";
import { DESKTOP_WINDOW } from "./flags";

/** Sends an event to the page of one window, by label. */
export async function emitTo(target: string, event: string, payload: unknown): Promise<void> {
  await invoke("plugin:event|emit_to", { target, event, payload });
}

/** Sends an event to the pages of every window. */
export async function emit(event: string, payload: unknown): Promise<void> {
  await invoke("plugin:event|emit", { event, payload });
}

/** The window services of the window this page runs in. */
export type CurrentWindow = {
  readonly label: string;
  /** Starts moving the window with the pointer button that is held down. */
  startDragging(): Promise<void>;
  toggleMaximize(): Promise<void>;
  show(): Promise<void>;
  setFocus(): Promise<void>;
  /** Asks to close the window; the host hides "main" and "notch" instead. */
  close(): Promise<void>;
  /** Draws the host's own menus and dialogs light or dark; null gives them the system's look. */
  setTheme(theme: "light" | "dark" | null): Promise<void>;
};

async function windowCommand(command: string): Promise<void> {
  await invoke(`plugin:window|${command}`, {});
}

/** The current desktop window; its label is empty in a browser. */
export function currentWindow(): CurrentWindow {
  return {
    label: getBridge()?.label ?? DESKTOP_WINDOW ?? "",
    startDragging: () => windowCommand("start_dragging"),
    toggleMaximize: () => windowCommand("internal_toggle_maximize"),
    show: () => windowCommand("show"),
    setFocus: () => windowCommand("set_focus"),
    close: () => windowCommand("close"),
    setTheme: async (theme) => {
      await invoke("plugin:window|set_theme", { value: theme });
    },
  };
}

/** Opens an outside address (https, http, mailto) in the system's handler. */
export async function openUrl(url: string): Promise<void> {
  await invoke("plugin:opener|open_url", { url });
}

/** The desktop program's version text, such as "0.1.28". */
export async function getVersion(): Promise<string> {
  const version = inspect(await invoke("plugin:app|version", {}));
  if (typeof version !== "string") throw new Error("the host sent no version text");
  return version;
}
