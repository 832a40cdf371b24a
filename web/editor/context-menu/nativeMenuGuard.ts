import { keepsNativeMenu } from "./contextMenuPlan";

/** Editable as the nearest element that says so decides: "false" ends an editable region. */
function isEditable(element: Element | null): boolean {
  const decides = element?.closest("[contenteditable]");
  return decides != null && decides.getAttribute("contenteditable")?.toLowerCase() !== "false";
}

/** The facts `keepsNativeMenu` reads from the element a context-menu event is aimed at. */
function menuTargetFacts(target: EventTarget | null) {
  const element = target instanceof Element ? target : null;
  return {
    tag: element?.tagName ?? "",
    type: element?.getAttribute("type") ?? null,
    editable: isEditable(element),
    inEditor: element?.closest(".pgw-editor-root") != null,
  };
}

/**
 * Keeps the system's context menu off everything but text fields and the editor, where a click
 * has a menu of its own; the desktop window installs it on its document. Returns the cleanup.
 */
export function installNativeMenuGuard(doc: Document = document): () => void {
  const onContextMenu = (event: MouseEvent) => {
    if (event.defaultPrevented) return;
    if (!keepsNativeMenu(menuTargetFacts(event.target))) event.preventDefault();
  };
  doc.addEventListener("contextmenu", onContextMenu);
  return () => doc.removeEventListener("contextmenu", onContextMenu);
}
