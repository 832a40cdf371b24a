import type { CSSProperties, KeyboardEvent, RefObject } from "react";
import { ChevronDown, ChevronUp, Search, X } from "lucide-react";
import { Icon } from "../../ui/kit/Icon";

interface FindBarProps {
  inputRef: RefObject<HTMLInputElement | null>;
  query: string;
  label: string;
  hasMatches: boolean;
  style: CSSProperties;
  onQuery: (query: string) => void;
  onStep: (direction: 1 | -1) => void;
  onClose: () => void;
}

const keepFocus = (event: { preventDefault(): void }) => event.preventDefault();

/** The find bar: the query, the count and the stepping buttons, which never take the focus. */
export function FindBar(props: FindBarProps) {
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "Escape") {
      event.preventDefault();
      props.onClose();
    } else if (event.key === "Enter" && !event.nativeEvent.isComposing) {
      event.preventDefault();
      props.onStep(event.shiftKey ? -1 : 1);
    }
  };
  const button =
    "flex size-7 items-center justify-center rounded-md hover:bg-muted disabled:opacity-40";
  return (
    <div
      role="search"
      data-testid="find-bar"
      style={props.style}
      className="fixed z-40 flex items-center gap-1 rounded-lg border border-border bg-popover px-2 py-1 text-popover-foreground shadow-lg"
    >
      <Icon as={Search} size={16} className="shrink-0 text-muted-foreground" />
      <input
        ref={props.inputRef}
        value={props.query}
        onChange={(event) => props.onQuery(event.target.value)}
        onKeyDown={onKeyDown}
        placeholder="Find in page"
        aria-label="Find in page"
        autoCapitalize="off"
        autoCorrect="off"
        autoComplete="off"
        spellCheck={false}
        className="min-w-0 flex-1 bg-transparent px-1 py-1 text-sm outline-none"
      />
      <span
        aria-live="polite"
        data-testid="find-count"
        className="shrink-0 text-xs text-muted-foreground"
      >
        {props.label}
      </span>
      <button
        type="button"
        className={button}
        aria-label="Previous match"
        title="Previous match (Shift+Enter)"
        disabled={!props.hasMatches}
        onMouseDown={keepFocus}
        onClick={() => props.onStep(-1)}
      >
        <Icon as={ChevronUp} size={16} />
      </button>
      <button
        type="button"
        className={button}
        aria-label="Next match"
        title="Next match (Enter)"
        disabled={!props.hasMatches}
        onMouseDown={keepFocus}
        onClick={() => props.onStep(1)}
      >
        <Icon as={ChevronDown} size={16} />
      </button>
      <button
        type="button"
        className={button}
        aria-label="Close find"
        title="Close (Esc)"
        onMouseDown={keepFocus}
        onClick={props.onClose}
      >
        <Icon as={X} size={16} />
      </button>
    </div>
  );
}
