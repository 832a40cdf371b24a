import type { DropPosition } from "./dropPosition";

/** The line that shows where a dragged thing will land, inside the editor's anchor element. */
export function DropLine({ drop, kind }: { drop: DropPosition; kind: string }) {
  return (
    <div
      className="pgw-drop-line"
      data-testid="drop-indicator"
      data-kind={kind}
      style={{
        top: drop.y - 1,
        [drop.rtl ? "right" : "left"]: drop.indent,
        [drop.rtl ? "left" : "right"]: 0,
      }}
    />
  );
}
