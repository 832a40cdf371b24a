import { useEffect, useLayoutEffect, useRef, useState, type KeyboardEvent } from "react";
import { Button } from "../ui/kit/Button";
import { MentionMenu } from "./MentionMenu";
import { mentionRows, type MentionRow } from "./mentionRows";
import {
  decodeMentions,
  encodeMentions,
  insertMention,
  mentionQuery,
  type MentionPerson,
} from "./mentions";

/** How long after showing the composer takes the focus, once its card has settled. */
export const COMPOSER_FOCUS_DELAY_MS = 80;

/** Props of `CommentComposer`. */
export interface CommentComposerProps {
  placeholder: string;
  initialBody?: string;
  candidates: readonly MentionPerson[];
  canInvite?: boolean;
  onInvite?: (query: string) => Promise<MentionPerson | null>;
  /** Gets the body to store; true clears the composer, false keeps the text. */
  onSubmit: (body: string) => Promise<boolean>;
  onCancel?: () => void;
  submitLabel?: string;
  autoFocus?: boolean;
  testID?: string;
}

/** A comment field with an "@" menu; mentions are stored as tokens. */
export function CommentComposer({
  placeholder,
  initialBody = "",
  candidates,
  canInvite = false,
  onInvite,
  onSubmit,
  onCancel,
  submitLabel = "Send",
  autoFocus = false,
  testID = "comment-composer",
}: CommentComposerProps) {
  const [initial] = useState(() => decodeMentions(initialBody));
  const [text, setText] = useState(initial.text);
  const [picked, setPicked] = useState<MentionPerson[]>(initial.picked);
  const [selection, setSelection] = useState({
    start: initial.text.length,
    end: initial.text.length,
  });
  const [busy, setBusy] = useState(false);
  const [highlighted, setHighlighted] = useState(0);
  const input = useRef<HTMLTextAreaElement | null>(null);
  const caretAfterRender = useRef<number | null>(null);

  useEffect(() => {
    if (!autoFocus) return;
    const timer = setTimeout(() => input.current?.focus(), COMPOSER_FOCUS_DELAY_MS);
    return () => clearTimeout(timer);
  }, [autoFocus]);

  useLayoutEffect(() => {
    const caret = caretAfterRender.current;
    if (caret === null || !input.current) return;
    caretAfterRender.current = null;
    input.current.focus();
    input.current.setSelectionRange(caret, caret);
  });

  const match = selection.start === selection.end ? mentionQuery(text, selection.start) : null;
  const rows = match
    ? mentionRows(candidates, match.query, canInvite && onInvite !== undefined)
    : [];
  const menuShown = rows.length > 0;
  const query = match?.query ?? null;
  useEffect(() => setHighlighted(0), [query]);

  const pickPerson = (person: MentionPerson) => {
    if (!match) return;
    const next = insertMention(text, match, person);
    setText(next.text);
    setPicked((list) => [...list.filter((p) => p.id !== person.id), person]);
    setSelection({ start: next.caret, end: next.caret });
    caretAfterRender.current = next.caret;
  };
  const pick = async (row: MentionRow) => {
    if (row.kind === "person") return pickPerson(row.person);
    const person = await onInvite?.(row.query);
    if (person) pickPerson(person);
  };

  const send = async () => {
    const body = encodeMentions(text.trim(), picked);
    if (body === "" || busy) return;
    setBusy(true);
    let done = false;
    try {
      done = await onSubmit(body);
    } finally {
      setBusy(false);
    }
    if (done) {
      setText("");
      setPicked([]);
      setSelection({ start: 0, end: 0 });
    }
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.nativeEvent.isComposing) return;
    if (menuShown) {
      if (event.key === "ArrowDown" || event.key === "ArrowUp") {
        event.preventDefault();
        const step = event.key === "ArrowDown" ? 1 : -1;
        setHighlighted((index) => (index + step + rows.length) % rows.length);
        return;
      }
      if (event.key === "Enter" || event.key === "Tab") {
        event.preventDefault();
        const row = rows[Math.min(highlighted, rows.length - 1)];
        if (row) void pick(row);
        return;
      }
    }
    if (event.key === "Enter") {
      const newLine = event.shiftKey && !event.metaKey && !event.ctrlKey;
      if (newLine) return;
      event.preventDefault();
      void send();
      return;
    }
    if (event.key === "Escape" && onCancel) {
      event.preventDefault();
      onCancel();
    }
  };

  const readSelection = () => {
    const field = input.current;
    if (field) setSelection({ start: field.selectionStart, end: field.selectionEnd });
  };

  return (
    <div className="flex flex-col gap-2" data-testid={testID}>
      <textarea
        ref={input}
        value={text}
        placeholder={placeholder}
        aria-label={placeholder}
        rows={2}
        disabled={busy}
        onChange={(event) => {
          setText(event.target.value);
          setSelection({
            start: event.target.selectionStart,
            end: event.target.selectionEnd,
          });
        }}
        onSelect={readSelection}
        onKeyDown={onKeyDown}
        className="min-h-[56px] w-full resize-none rounded-md border border-border bg-background px-2 py-1.5 text-sm text-foreground outline-none placeholder:text-muted-foreground focus-visible:ring-2 focus-visible:ring-ring"
      />
      {menuShown && (
        <MentionMenu
          rows={rows}
          highlighted={Math.min(highlighted, rows.length - 1)}
          onHighlight={setHighlighted}
          onPick={(row) => void pick(row)}
          className="w-full"
        />
      )}
      <div className="flex justify-end gap-2">
        {onCancel && (
          <Button size="sm" variant="ghost" onClick={onCancel}>
            Cancel
          </Button>
        )}
        <Button
          size="sm"
          disabled={busy || text.trim() === ""}
          onClick={() => void send()}
          data-testid={`${testID}-send`}
        >
          {submitLabel}
        </Button>
      </div>
    </div>
  );
}
