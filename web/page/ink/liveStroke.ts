/** The stroke being drawn, painted on a canvas over the viewport until it is stored and placed. */
import { getStroke } from "perfect-freehand";
import type { InkPoint } from "./inkPoints";
import type { InkTool } from "./inkStrokes";
import { strokeOptions } from "./inkStyle";

export interface LiveStroke {
  tool: InkTool;
  width: number;
  color: string;
  opacity: number;
  points: readonly InkPoint[];
  predicted: readonly InkPoint[];
}

/** Sizes the canvas to its box in device pixels and clears it. */
export function clearLiveCanvas(canvas: HTMLCanvasElement): CanvasRenderingContext2D | null {
  const ratio = window.devicePixelRatio || 1;
  const width = Math.round(canvas.clientWidth * ratio);
  const height = Math.round(canvas.clientHeight * ratio);
  if (canvas.width !== width) canvas.width = width;
  if (canvas.height !== height) canvas.height = height;
  const context = canvas.getContext("2d");
  if (!context) return null;
  context.setTransform(1, 0, 0, 1, 0, 0);
  context.clearRect(0, 0, width, height);
  context.setTransform(ratio, 0, 0, ratio, 0, 0);
  return context;
}

/**
 * Paints the stroke; `origin` is where the ink page's corner lies on the canvas, in CSS pixels,
 * and `scale` the ink page's scale.
 */
export function paintLiveStroke(
  canvas: HTMLCanvasElement,
  live: LiveStroke,
  origin: { x: number; y: number },
  scale: number,
): void {
  const context = clearLiveCanvas(canvas);
  if (!context) return;
  const outline = getStroke(
    [...live.points, ...live.predicted].map((point) => [...point]),
    strokeOptions(live.tool, live.width, false),
  );
  if (outline.length < 2) return;
  const at = (index: number) => {
    const [x = 0, y = 0] = outline[index % outline.length] ?? [];
    return [origin.x + x * scale, origin.y + y * scale] as const;
  };
  context.beginPath();
  const [startX, startY] = at(0);
  context.moveTo(startX, startY);
  for (let index = 0; index < outline.length; index++) {
    const [x, y] = at(index);
    const [nx, ny] = at(index + 1);
    context.quadraticCurveTo(x, y, (x + nx) / 2, (y + ny) / 2);
  }
  context.closePath();
  context.globalAlpha = live.opacity;
  context.fillStyle = live.color;
  context.fill();
}
