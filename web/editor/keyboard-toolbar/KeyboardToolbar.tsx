import {
  Bold,
  Code,
  IndentDecrease,
  IndentIncrease,
  Italic,
  Keyboard,
  Link,
  Redo2,
  Slash,
  Strikethrough,
  Underline,
  Undo2,
} from "lucide-react";
import { useEffect, useState, type ReactNode } from "react";
import { KEYBOARD_TOOLBAR_HEIGHT } from "../../ui/feedback/keyboardToolbar";
import { useKeyboardFrame } from "../../ui/feedback/keyboardFrame";
import type { PageEditorHandle } from "../page-editor/PageEditor";
import type { ToolbarCommand } from "./toolbarCommands";
import { useToolbarFormat, type FormatState, type KeyboardToolbarStore } from "./toolbarStore";

/** Whether this window gets the keyboard toolbar: a narrow touch screen. */
export function useKeyboardToolbarEnabled(width: number): boolean {
  const query = "(hover: none) and (pointer: coarse)";
  const [coarse, setCoarse] = useState(() => window.matchMedia?.(query).matches ?? false);
  useEffect(() => {
    const list = window.matchMedia?.(query);
    if (!list) return;
    const onChange = () => setCoarse(list.matches);
    list.addEventListener("change", onChange);
    return () => list.removeEventListener("change", onChange);
  }, []);
  return width < 768 && coarse;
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

/** The formatting bar above the on-screen keyboard. */
export function KeyboardToolbar({
  format,
  run,
  hideKeyboard,
}: {
  format: FormatState;
  run: (command: ToolbarCommand) => void;
  hideKeyboard: () => void;
}) {
  const marks: { mark: keyof FormatState["marks"]; label: string; icon: ReactNode }[] = [
    { mark: "bold", label: "Bold", icon: <Bold size={18} /> },
    { mark: "italic", label: "Italic", icon: <Italic size={18} /> },
    { mark: "underline", label: "Underline", icon: <Underline size={18} /> },
    { mark: "strikethrough", label: "Strikethrough", icon: <Strikethrough size={18} /> },
    { mark: "code", label: "Inline code", icon: <Code size={18} /> },
  ];
  return (
    <div
      role="toolbar"
      aria-label="Formatting"
      data-testid="kb-toolbar"
      className="flex items-center border-t border-border bg-background"
      style={{ height: KEYBOARD_TOOLBAR_HEIGHT }}
    >
      <div className="flex min-w-0 flex-1 items-center overflow-x-auto">
        {!format.inTable && (
          <>
            <Button id="slash" label="Insert block" onPress={() => run({ type: "slash" })}>
              <Slash size={18} />
            </Button>
            <Divider />
          </>
        )}
        {format.indentable && (
          <>
            <Button
              id="outdent"
              label="Outdent"
              disabled={!format.canOutdent}
              onPress={() => run({ type: "outdent" })}
            >
              <IndentDecrease size={18} />
            </Button>
            <Button
              id="indent"
              label="Indent"
              disabled={!format.canIndent}
              onPress={() => run({ type: "indent" })}
            >
              <IndentIncrease size={18} />
            </Button>
            <Divider />
          </>
        )}
        {marks.map(({ mark, label, icon }) => (
          <Button
            key={mark}
            id={mark}
            label={label}
            active={format.marks[mark]}
            onPress={() => run({ type: "mark", mark })}
          >
            {icon}
          </Button>
        ))}
        <Button id="link" label="Link" active={format.isLink} onPress={() => run({ type: "link" })}>
          <Link size={18} />
        </Button>
        <Divider />
        <Button
          id="undo"
          label="Undo"
          disabled={!format.canUndo}
          onPress={() => run({ type: "undo" })}
        >
          <Undo2 size={18} />
        </Button>
        <Button
          id="redo"
          label="Redo"
          disabled={!format.canRedo}
          onPress={() => run({ type: "redo" })}
        >
          <Redo2 size={18} />
        </Button>
      </div>
      <div className="border-l border-border">
        <Button id="hide" label="Hide keyboard" onPress={hideKeyboard}>
          <Keyboard size={18} />
        </Button>
      </div>
    </div>
  );
}

/** Docks the keyboard toolbar above the on-screen keyboard while the editor has focus. */
export function KeyboardToolbarDock({
  store,
  editorRef,
  enabled,
}: {
  store: KeyboardToolbarStore;
  editorRef: { current: PageEditorHandle | null };
  enabled: boolean;
}) {
  const format = useToolbarFormat(store);
  const frame = useKeyboardFrame();
  const shown = enabled && format?.focused === true;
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
      <KeyboardToolbar
        format={format}
        run={(command) => editorRef.current?.toolbar(command)}
        hideKeyboard={() => editorRef.current?.blur()}
      />
    </div>
  );
}
