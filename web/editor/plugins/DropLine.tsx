import type { DropPosition } from "./dropPosition";

/** The line that shows where a dragged thing will land, inside the editor's anchor element. */
export function DropLine({
  drop,
  kind,
}: {
  drop: Pick<DropPosition, "y" | "indent" | "rtl"> & { nest?: boolean };
  kind: string;
}) {
  return (
    <div
      className="pgw-drop-line"
      data-testid="drop-indicator"
      data-kind={kind}
      data-indent={drop.indent}
      data-nest={drop.nest ? "true" : undefined}
      style={{
        top: drop.y - 1,
        [drop.rtl ? "right" : "left"]: drop.indent,
        [drop.rtl ? "left" : "right"]: 0,
      }}
    />
  );
}
