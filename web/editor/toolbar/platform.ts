/** Whether the platform's shortcut key is Command. */
export const IS_APPLE = /Mac|iPhone|iPad|iPod/.test(
  typeof navigator === "undefined" ? "" : navigator.platform,
);
/** How the shortcut key is written in hints. */
export const MOD_LABEL = IS_APPLE ? "⌘" : "Ctrl+";

/** Whether the platform's shortcut key is held. */
export function isMod(event: KeyboardEvent): boolean {
  return IS_APPLE ? event.metaKey : event.ctrlKey;
}
