import {
  ArrowDown,
  ArrowUp,
  Baseline,
  Bold,
  ChevronLeft,
  Code,
  ImageIcon,
  IndentDecrease,
  IndentIncrease,
  Italic,
  Keyboard,
  Link,
  Mic,
  Paperclip,
  Redo2,
  Slash,
  Strikethrough,
  Underline,
  Undo2,
} from "lucide-react";
import { useEffect, useLayoutEffect, useRef, useState, type ReactNode } from "react";
import { KEYBOARD_TOOLBAR_HEIGHT } from "../../ui/feedback/keyboardToolbar";
import { useKeyboardFrame } from "../../ui/feedback/keyboardFrame";
import { ListGestureTip, useListGestureTip } from "../../ui/kit/ListGestureTip";
import { observeResize } from "../../ui/metrics/observeResize";
import { isPhoneLayout } from "../../ui/metrics/breakpoints";
import { useTouchScreen } from "../../ui/metrics/windowQueries";
import { useColorScheme } from "../../ui/theme/colorScheme";
import { BLOCK_TYPES, type BlockType } from "../blocks/blockTypes";
import { bgVar, colorLabel, colorVar, TEXT_COLOR_SWATCHES, TEXT_COLORS } from "../nodes/textStyles";
import type { PageEditorHandle } from "../page-editor/editorHandle";
import { DomIcon } from "../../ui/menus/icons";
import { BLOCK_ICONS } from "../toolbar/blockIcons";
import type { ToolbarCommand, ToolbarMediaKind } from "./toolbarCommands";
import { useToolbarFormat, type FormatState, type KeyboardToolbarStore } from "./toolbarStore";
import { TEXT_MARKS, type TextMark } from "../toolbar/textMarks";

/** Whether this window gets the keyboard toolbar: a narrow touch screen. */
export function useKeyboardToolbarEnabled(width: number): boolean {
  const touchScreen = useTouchScreen();
  return isPhoneLayout(width) && touchScreen;
}

function Button({
  id,
  label,
  active = false,
  disabled = false,
  onPress,
  children,
}: {
  id: string;
  label: string;
  active?: boolean;
  disabled?: boolean;
  onPress: () => void;
  children: ReactNode;
}) {
  return (
    <button
      type="button"
      data-testid={`kb-${id}`}
      aria-label={label}
      aria-pressed={active}
      disabled={disabled}
      onClick={onPress}
      className={`flex h-11 w-11 shrink-0 items-center justify-center rounded disabled:opacity-35 ${active ? "bg-primary/15 text-primary" : ""}`}
    >
      {children}
    </button>
  );
}

const Divider = () => <span className="mx-1 h-6 w-px shrink-0 bg-border" />;

type BarView = "main" | "turn" | "color";

const MARK_ICONS: Record<TextMark, ReactNode> = {
  bold: <Bold size={20} />,
  italic: <Italic size={20} />,
  underline: <Underline size={20} />,
  strikethrough: <Strikethrough size={20} />,
  code: <Code size={20} />,
};

const MEDIA_BUTTONS: readonly { kind: ToolbarMediaKind; label: string; icon: ReactNode }[] = [
  { kind: "image", label: "Image", icon: <ImageIcon size={20} /> },
  { kind: "file", label: "File", icon: <Paperclip size={20} /> },
  { kind: "voice", label: "Voice note", icon: <Mic size={20} /> },
];

/**
 * The formatting bar above the on-screen keyboard: the main buttons, or its turn or colour
 * choices. `media` adds the buttons that add a picture, a file or a voice note.
 */
export function KeyboardToolbar({
  format,
  run,
  hideKeyboard,
  media = false,
}: {
  format: FormatState;
  run: (command: ToolbarCommand) => void;
  hideKeyboard: () => void;
  media?: boolean;
}) {
  const [view, setView] = useState<BarView>("main");
  if (!format.focused && view !== "main") setView("main");
  const choose = (command: ToolbarCommand) => {
    run(command);
    setView("main");
  };
  return (
    <div
      role="toolbar"
      aria-label="Formatting"
      data-testid="kb-toolbar"
      className="flex items-center border-t border-border bg-background"
      style={{ height: KEYBOARD_TOOLBAR_HEIGHT }}
    >
      {/* Keyed by the view so a new view starts scrolled to its first button. */}
      <div key={view} className="flex min-w-0 flex-1 items-center overflow-x-auto">
        {view === "main" && (
          <MainButtons format={format} run={run} openView={setView} media={media} />
        )}
        {view !== "main" && (
          <>
            <Button id="back" label="Back" onPress={() => setView("main")}>
              <ChevronLeft size={20} />
            </Button>
            <Divider />
          </>
        )}
        {view === "turn" && <TurnButtons format={format} choose={choose} />}
        {view === "color" && <ColorButtons format={format} choose={choose} />}
      </div>
      <div className="border-l border-border">
        <Button id="hide" label="Hide keyboard" onPress={hideKeyboard}>
          <Keyboard size={20} />
        </Button>
      </div>
    </div>
  );
}

function MainButtons({
  format,
  run,
  openView,
  media,
}: {
  format: FormatState;
  run: (command: ToolbarCommand) => void;
  openView: (view: BarView) => void;
  media: boolean;
}) {
  const typeLabel = BLOCK_TYPES.find((entry) => entry.type === format.blockType)?.label ?? "Text";
  const indentGroup = format.indentable;
  const moveGroup = !format.inTable && format.canMoveUp !== undefined;
  return (
    <>
      {!format.inTable && (
        <>
          <Button id="slash" label="Insert block" onPress={() => run({ type: "slash" })}>
            <Slash size={20} />
          </Button>
          <Button
            id="turn-into"
            label={`Turn into (now ${typeLabel})`}
            onPress={() => openView("turn")}
          >
            <BlockIcon type={format.blockType ?? "paragraph"} />
          </Button>
          <Divider />
        </>
      )}
      {indentGroup && (
        <>
          <Button
            id="outdent"
            label="Outdent"
            disabled={!format.canOutdent}
            onPress={() => run({ type: "outdent" })}
          >
            <IndentDecrease size={20} />
          </Button>
          <Button
            id="indent"
            label="Indent"
            disabled={!format.canIndent}
            onPress={() => run({ type: "indent" })}
          >
            <IndentIncrease size={20} />
          </Button>
        </>
      )}
      {moveGroup && (
        <>
          <Button
            id="move-up"
            label="Move up"
            disabled={!format.canMoveUp}
            onPress={() => run({ type: "move", direction: "up" })}
          >
            <ArrowUp size={20} />
          </Button>
          <Button
            id="move-down"
            label="Move down"
            disabled={!format.canMoveDown}
            onPress={() => run({ type: "move", direction: "down" })}
          >
            <ArrowDown size={20} />
          </Button>
        </>
      )}
      {(indentGroup || moveGroup) && <Divider />}
      {TEXT_MARKS.map(({ mark, label }) => (
        <Button
          key={mark}
          id={mark}
          label={label}
          active={format.marks[mark]}
          onPress={() => run({ type: "mark", mark })}
        >
          {MARK_ICONS[mark]}
        </Button>
      ))}
      <Button id="link" label="Link" active={format.isLink} onPress={() => run({ type: "link" })}>
        <Link size={20} />
      </Button>
      <Button
        id="color"
        label="Text color"
        active={format.color !== "" || format.background !== ""}
        onPress={() => openView("color")}
      >
        <Baseline size={20} />
      </Button>
      {media && (
        <>
          <Divider />
          {MEDIA_BUTTONS.map(({ kind, label, icon }) => (
            <Button key={kind} id={kind} label={label} onPress={() => run({ type: "media", kind })}>
              {icon}
            </Button>
          ))}
        </>
      )}
      <Divider />
      <Button
        id="undo"
        label="Undo"
        disabled={!format.canUndo}
        onPress={() => run({ type: "undo" })}
      >
        <Undo2 size={20} />
      </Button>
      <Button
        id="redo"
        label="Redo"
        disabled={!format.canRedo}
        onPress={() => run({ type: "redo" })}
      >
        <Redo2 size={20} />
      </Button>
    </>
  );
}

function BlockIcon({ type }: { type: BlockType }) {
  return <DomIcon name={BLOCK_ICONS[type]} size={20} />;
}

function TurnButtons({
  format,
  choose,
}: {
  format: FormatState;
  choose: (command: ToolbarCommand) => void;
}) {
  return (
    <>
      {BLOCK_TYPES.map(({ type, label }) => (
        <Button
          key={type}
          id={`turn-${type}`}
          label={label}
          active={format.blockType === type}
          onPress={() => choose({ type: "turnInto", block: type })}
        >
          <BlockIcon type={type} />
        </Button>
      ))}
    </>
  );
}

function ColorButtons({
  format,
  choose,
}: {
  format: FormatState;
  choose: (command: ToolbarCommand) => void;
}) {
  const dark = useColorScheme() === "dark";
  return (
    <>
      <Button
        id="color-default"
        label="Default color"
        active={format.color === "" && format.background === ""}
        onPress={() => {
          choose({ type: "color", property: "color", color: null });
          choose({ type: "color", property: "background-color", color: null });
        }}
      >
        <span className="text-lg font-semibold">A</span>
      </Button>
      {TEXT_COLORS.map((name) => (
        <Button
          key={`c-${name}`}
          id={`color-${name}`}
          label={colorLabel(name)}
          active={format.color === colorVar(name)}
          onPress={() => choose({ type: "color", property: "color", color: name })}
        >
          <span
            className="text-lg font-semibold"
            style={{
              color: dark
                ? TEXT_COLOR_SWATCHES[name].darkText
                : TEXT_COLOR_SWATCHES[name].lightText,
            }}
          >
            A
          </span>
        </Button>
      ))}
      {TEXT_COLORS.map((name) => (
        <Button
          key={`b-${name}`}
          id={`bg-${name}`}
          label={`${colorLabel(name)} background`}
          active={format.background === bgVar(name)}
          onPress={() => choose({ type: "color", property: "background-color", color: name })}
        >
          <span
            className="h-5 w-5 rounded border border-border"
            style={{
              background: dark
                ? TEXT_COLOR_SWATCHES[name].darkBg
                : TEXT_COLOR_SWATCHES[name].lightBg,
            }}
          />
        </Button>
      ))}
    </>
  );
}

/** Content docked above the bar, reporting its height so the list tip can stand above it. */
function MeasuredAbove({
  children,
  onHeight,
}: {
  children: ReactNode;
  onHeight: (height: number) => void;
}) {
  const ref = useRef<HTMLDivElement | null>(null);
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element) return;
    const read = () => onHeight(element.getBoundingClientRect().height);
    read();
    const stop = observeResize([element], read);
    return () => {
      stop();
      onHeight(0);
    };
  }, [onHeight]);
  return <div ref={ref}>{children}</div>;
}

/**
 * Docks the keyboard toolbar above the on-screen keyboard while the editor has focus, with the
 * one-time list gesture tip while the caret is in a list and any `above` content over the bar.
 */
export function KeyboardToolbarDock({
  store,
  editorRef,
  enabled,
  media = false,
  above,
}: {
  store: KeyboardToolbarStore;
  editorRef: { current: PageEditorHandle | null };
  enabled: boolean;
  media?: boolean;
  above?: ReactNode;
}) {
  const format = useToolbarFormat(store);
  const frame = useKeyboardFrame();
  const shown = enabled && format?.focused === true;
  const tip = useListGestureTip(shown && format?.inList === true);
  const [aboveHeight, setAboveHeight] = useState(0);
  useEffect(() => {
    store.setShown(shown);
  }, [store, shown]);
  useEffect(() => () => store.setShown(false), [store]);
  if (!shown || !format) return null;
  const lift = frame.visible ? Math.max(0, Math.round(window.innerHeight - frame.top)) : 0;
  return (
    <div
      className="fixed left-0 right-0 z-40"
      style={{
        bottom: lift,
        paddingLeft: "env(safe-area-inset-left)",
        paddingRight: "env(safe-area-inset-right)",
      }}
      onMouseDown={(event) => event.preventDefault()}
    >
      {tip && <ListGestureTip lift={above === undefined ? 0 : aboveHeight} />}
      {above !== undefined && <MeasuredAbove onHeight={setAboveHeight}>{above}</MeasuredAbove>}
      <KeyboardToolbar
        format={format}
        run={(command) => editorRef.current?.toolbar(command)}
        hideKeyboard={() => editorRef.current?.blur()}
        media={media}
      />
    </div>
  );
}
