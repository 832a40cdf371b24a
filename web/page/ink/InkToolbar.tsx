import { Eraser, Hand, Highlighter, PenLine, Redo2, Undo2 } from "lucide-react";
import type { ReactNode } from "react";
import { cn } from "../../ui/kit/cn";
import { INK_COLORS, type InkColor } from "./inkStrokes";
import type { InkPrefs, InkToolChoice, WidthIndex } from "./inkPrefs";
import { COLOR_LABELS, inkColor, type InkTheme } from "./inkStyle";

export type ReadOnlyReason = "locked" | "view";

export interface InkToolbarProps {
  canDraw: boolean;
  readOnlyReason: ReadOnlyReason | null;
  title: string;
  prefs: InkPrefs;
  fingerDraw: boolean;
  coarsePointer: boolean;
  theme: InkTheme;
  canUndo: boolean;
  canRedo: boolean;
  onTool(tool: InkToolChoice): void;
  onColor(color: InkColor): void;
  onWidth(width: WidthIndex): void;
  onFingerDraw(on: boolean): void;
  onUndo(): void;
  onRedo(): void;
  onDone?: () => void;
}

const TOOLS: { tool: InkToolChoice; label: string; icon: ReactNode }[] = [
  { tool: "pen", label: "Pen", icon: <PenLine /> },
  { tool: "highlighter", label: "Highlighter", icon: <Highlighter /> },
  { tool: "eraser", label: "Eraser", icon: <Eraser /> },
];
const WIDTHS: { index: WidthIndex; label: string; bar: number }[] = [
  { index: 0, label: "Thin", bar: 2 },
  { index: 1, label: "Medium", bar: 5 },
  { index: 2, label: "Thick", bar: 8 },
];

function fingerTitle(on: boolean, coarsePointer: boolean): string {
  if (coarsePointer)
    return on
      ? "A finger draws. Turn off to scroll with a finger."
      : "A finger scrolls. Turn on to draw with a finger.";
  return on ? "The mouse draws." : "The mouse does not draw.";
}

function ToolButton(props: {
  label: string;
  pressed?: boolean;
  disabled?: boolean;
  title?: string;
  onClick(): void;
  children: ReactNode;
}) {
  return (
    <button
      type="button"
      aria-label={props.label}
      aria-pressed={props.pressed}
      title={props.title ?? props.label}
      disabled={props.disabled}
      onClick={props.onClick}
      className={cn(
        "flex h-8 min-w-8 items-center justify-center gap-1 rounded-md px-1.5 text-sm text-foreground hover:bg-accent disabled:opacity-40 [&_svg]:size-4",
        props.pressed && "bg-accent ring-1 ring-border",
      )}
    >
      {props.children}
    </button>
  );
}

/** The ink view's bar: tools, colours, widths, undo and the finger toggle, or why none apply. */
export function InkToolbar(props: InkToolbarProps) {
  const { prefs } = props;
  const drawingTool = prefs.tool === "eraser" ? "pen" : prefs.tool;
  return (
    <div
      role="toolbar"
      aria-label="Ink tools"
      className="flex min-h-12 shrink-0 flex-wrap items-center gap-2 border-b border-border bg-background px-2 py-1"
    >
      {props.canDraw ? (
        <>
          <div role="group" aria-label="Tool" className="flex items-center gap-0.5">
            {TOOLS.map(({ tool, label, icon }) => (
              <ToolButton
                key={tool}
                label={label}
                pressed={prefs.tool === tool}
                onClick={() => props.onTool(tool)}
              >
                {icon}
              </ToolButton>
            ))}
          </div>
          <div role="group" aria-label="Colour" className="flex items-center gap-0.5">
            {INK_COLORS.map((color) => (
              <ToolButton
                key={color}
                label={COLOR_LABELS[color]}
                pressed={prefs.tool !== "eraser" && prefs.color[drawingTool] === color}
                onClick={() => props.onColor(color)}
              >
                <span
                  className="block size-4 rounded-full border border-border"
                  style={{ background: inkColor(drawingTool, color, props.theme) }}
                />
              </ToolButton>
            ))}
          </div>
          <div role="group" aria-label="Width" className="flex items-center gap-0.5">
            {WIDTHS.map(({ index, label, bar }) => (
              <ToolButton
                key={label}
                label={label}
                pressed={prefs.tool !== "eraser" && prefs.width[drawingTool] === index}
                onClick={() => props.onWidth(index)}
              >
                <span className="block w-4 rounded-full bg-foreground" style={{ height: bar }} />
              </ToolButton>
            ))}
          </div>
          <div role="group" aria-label="History" className="flex items-center gap-0.5">
            <ToolButton label="Undo" disabled={!props.canUndo} onClick={props.onUndo}>
              <Undo2 />
            </ToolButton>
            <ToolButton label="Redo" disabled={!props.canRedo} onClick={props.onRedo}>
              <Redo2 />
            </ToolButton>
          </div>
          <ToolButton
            label={!props.fingerDraw && prefs.penSeen ? "Pen only" : "Draw"}
            pressed={props.fingerDraw}
            title={fingerTitle(props.fingerDraw, props.coarsePointer)}
            onClick={() => props.onFingerDraw(!props.fingerDraw)}
          >
            <Hand />
            <span>{!props.fingerDraw && prefs.penSeen ? "Pen only" : "Draw"}</span>
          </ToolButton>
        </>
      ) : (
        <p className="px-2 text-sm text-muted-foreground" role="note">
          {props.readOnlyReason === "locked"
            ? "The page is locked. Unlock it to write."
            : "You can view this page."}
        </p>
      )}
      <span className="ml-auto hidden min-w-0 truncate px-2 text-sm font-medium text-foreground min-[641px]:block">
        {props.title}
      </span>
      {props.onDone && (
        <button
          type="button"
          onClick={props.onDone}
          className="h-8 rounded-md bg-primary px-3 text-sm font-medium text-primary-foreground hover:bg-primary/90"
        >
          Done
        </button>
      )}
    </div>
  );
}
