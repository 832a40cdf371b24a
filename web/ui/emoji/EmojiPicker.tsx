import {
  Apple,
  Clock,
  Flag,
  Heart,
  ImageUp,
  Lightbulb,
  LoaderCircle,
  PawPrint,
  Plane,
  Smile,
  Trophy,
  User,
  type LucideIcon,
} from "lucide-react";
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import { cn } from "../kit/cn";
import { Dialog, DialogContent, DialogTitle } from "../kit/Dialog";
import { Input } from "../kit/Input";
import { SHEET_BREAKPOINT } from "../metrics/breakpoints";
import { useTouchMetrics } from "../metrics/useTextScale";
import {
  buildEmojiRows,
  currentGroupAt,
  rowsInView,
  type EmojiCell,
  type EmojiRow,
} from "./emojiRows";
import { emojiSetNow, loadEmojiSet, type EmojiSet } from "./emojiSet";
import { readRecentEmojis, rememberEmoji } from "./recentEmojis";
import { searchEmojis } from "./searchEmojis";

const GROUP_ICONS: Record<string, LucideIcon> = {
  recent: Clock,
  smileys: Smile,
  people: User,
  nature: PawPrint,
  food: Apple,
  travel: Plane,
  activities: Trophy,
  objects: Lightbulb,
  symbols: Heart,
  flags: Flag,
};
const GRID_HEIGHT = 280;
const CELL_PX = 40;
const HEADER_PX = 28;
const UNMEASURED_WIDTH = 312;
const SCROLL_THROTTLE_MS = 32;

/** Props of `EmojiPicker`. */
export interface EmojiPickerProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  hasIcon: boolean;
  /** The chosen emoji, or null for "Remove". */
  onPick: (emoji: string | null) => void;
  /** Sets an image icon; resolves true when the picker should close. */
  onUpload?: () => Promise<boolean>;
  uploadHint?: string;
}

/** The icon dialog: emoji search, category strip, virtualised grid with recents, and an optional upload tab. */
export function EmojiPicker({
  open,
  onOpenChange,
  hasIcon,
  onPick,
  onUpload,
  uploadHint,
}: EmojiPickerProps) {
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      {open && (
        <DialogContent
          data-testid="emoji-picker"
          aria-describedby={undefined}
          className="w-[360px] max-w-[calc(100vw-1rem)] gap-3 p-4 sm:max-w-[360px]"
        >
          <PickerBody
            hasIcon={hasIcon}
            onPick={(emoji) => {
              onPick(emoji);
              onOpenChange(false);
            }}
            onUpload={onUpload}
            uploadHint={uploadHint}
            close={() => onOpenChange(false)}
          />
        </DialogContent>
      )}
    </Dialog>
  );
}

function PickerBody({
  hasIcon,
  onPick,
  onUpload,
  uploadHint,
  close,
}: {
  hasIcon: boolean;
  onPick: (emoji: string | null) => void;
  onUpload?: () => Promise<boolean>;
  uploadHint?: string;
  close: () => void;
}) {
  const [tab, setTab] = useState<"emoji" | "upload">("emoji");
  const [uploading, setUploading] = useState(false);

  const upload = async () => {
    if (!onUpload || uploading) return;
    setUploading(true);
    try {
      if (await onUpload()) close();
    } finally {
      setUploading(false);
    }
  };

  return (
    <>
      <div className="flex items-center gap-2 pr-8">
        <DialogTitle className="flex-1 text-base">Icon</DialogTitle>
        {hasIcon && (
          <button
            type="button"
            data-testid="emoji-remove"
            onClick={() => onPick(null)}
            className="rounded-md px-2 py-1 text-sm text-muted-foreground outline-none hover:bg-accent focus-visible:ring-2 focus-visible:ring-ring/50"
          >
            Remove
          </button>
        )}
      </div>
      {onUpload && (
        <div role="tablist" className="flex gap-1">
          {(["emoji", "upload"] as const).map((key) => (
            <button
              key={key}
              type="button"
              role="tab"
              aria-selected={tab === key}
              data-testid={`icon-tab-${key}`}
              onClick={() => setTab(key)}
              className={cn(
                "rounded-md px-3 py-1 text-sm outline-none focus-visible:ring-2 focus-visible:ring-ring/50",
                tab === key ? "bg-accent font-medium text-foreground" : "text-muted-foreground",
              )}
            >
              {key === "emoji" ? "Emoji" : "Upload"}
            </button>
          ))}
        </div>
      )}
      {tab === "upload" ? (
        <div className="flex flex-col gap-2">
          <button
            type="button"
            data-testid="icon-upload"
            aria-busy={uploading}
            onClick={() => void upload()}
            className="flex h-24 items-center justify-center gap-2 rounded-lg border border-border text-sm text-foreground outline-none hover:bg-accent focus-visible:ring-2 focus-visible:ring-ring/50"
          >
            {uploading ? (
              <>
                <LoaderCircle size={16} aria-hidden className="animate-spin" />
                Uploading…
              </>
            ) : (
              <>
                <ImageUp size={18} aria-hidden />
                Upload an image
              </>
            )}
          </button>
          <p className="text-xs text-muted-foreground">
            {uploadHint ?? "Square images work best."}
          </p>
        </div>
      ) : (
        <EmojiTab onPick={onPick} />
      )}
    </>
  );
}

function EmojiTab({ onPick }: { onPick: (emoji: string) => void }) {
  const [query, setQuery] = useState("");
  const [set, setSet] = useState<EmojiSet | null>(() => emojiSetNow());
  const [failed, setFailed] = useState(false);
  const [recents] = useState(readRecentEmojis);
  const [width, setWidth] = useState(UNMEASURED_WIDTH);
  const [scrollTop, setScrollTop] = useState(0);
  const [group, setGroup] = useState<string | null>(null);
  const [preview, setPreview] = useState<EmojiCell | null>(null);
  const grid = useRef<HTMLDivElement>(null);
  const scrollTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const touch = useTouchMetrics(SHEET_BREAKPOINT);
  const cell = touch ? touch.iconButton : CELL_PX;
  const header = touch ? touch.text.footnote.line + 12 : HEADER_PX;

  useEffect(() => {
    if (set) return;
    let live = true;
    loadEmojiSet().then(
      (loaded) => live && setSet(loaded),
      () => live && setFailed(true),
    );
    return () => {
      live = false;
    };
  }, [set]);

  useLayoutEffect(() => {
    const element = grid.current;
    if (!element) return;
    const measure = () => {
      const measured = Math.floor(element.clientWidth);
      if (measured > 0) setWidth(measured);
    };
    measure();
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, []);

  const searching = query.trim() !== "";
  const columns = Math.max(1, Math.floor(width / cell));
  const rows = useMemo(
    () =>
      set
        ? buildEmojiRows(set, searching ? searchEmojis(set, query) : null, recents, {
            columns,
            cell,
            header,
          })
        : [],
    [set, searching, query, recents, columns, cell, header],
  );

  // Switching between searching and browsing starts the list from the top.
  useEffect(() => {
    if (grid.current) grid.current.scrollTop = 0;
    setScrollTop(0);
  }, [searching]);

  // At most one update per 32 ms, reading the position when the wait ends so the last scroll is never lost.
  const onScroll = () => {
    if (scrollTimer.current !== null) return;
    scrollTimer.current = setTimeout(() => {
      scrollTimer.current = null;
      const top = grid.current?.scrollTop ?? 0;
      setScrollTop(top);
      if (!searching) setGroup(currentGroupAt(rows, top));
    }, SCROLL_THROTTLE_MS);
  };
  useEffect(
    () => () => {
      if (scrollTimer.current !== null) clearTimeout(scrollTimer.current);
    },
    [],
  );

  const jumpTo = (key: string) => {
    const target = rows.find((row) => row.kind === "header" && row.key === key);
    if (!target || !grid.current) return;
    grid.current.scrollTop = target.top;
    setScrollTop(target.top);
    setGroup(key);
  };

  const pick = (emoji: string) => {
    rememberEmoji(emoji);
    onPick(emoji);
  };

  const currentGroup = group ?? (recents.length > 0 ? "recent" : (set?.groups[0]?.key ?? null));
  const strip = set
    ? [
        ...(recents.length > 0 ? [{ key: "recent", title: "Recent" }] : []),
        ...set.groups.map(({ key, title }) => ({ key, title })),
      ]
    : [];
  const total = rows.length
    ? (rows[rows.length - 1] as EmojiRow).top + (rows[rows.length - 1] as EmojiRow).height
    : 0;

  return (
    <div className="flex flex-col gap-2">
      <Input
        data-testid="emoji-search"
        placeholder="Search emoji"
        aria-label="Search emoji"
        autoCapitalize="none"
        autoCorrect="off"
        spellCheck={false}
        autoFocus
        value={query}
        onChange={(event) => setQuery(event.target.value)}
      />
      {!searching && set && (
        <div className="flex gap-0.5 overflow-x-auto [scrollbar-width:none]">
          {strip.map(({ key, title }) => {
            const Glyph = GROUP_ICONS[key] ?? Smile;
            const active = key === currentGroup;
            return (
              <button
                key={key}
                type="button"
                data-testid={`emoji-group-${key}`}
                aria-label={title}
                aria-pressed={active}
                onClick={() => jumpTo(key)}
                className={cn(
                  "flex size-8 shrink-0 items-center justify-center rounded-md outline-none focus-visible:ring-2 focus-visible:ring-ring/50",
                  active && "bg-accent",
                )}
              >
                <Glyph
                  size={16}
                  aria-hidden
                  className={active ? "text-foreground" : "text-muted-foreground"}
                />
              </button>
            );
          })}
        </div>
      )}
      <div
        ref={grid}
        onScroll={onScroll}
        className="relative overflow-y-auto overflow-x-hidden"
        style={{ height: GRID_HEIGHT }}
      >
        {!set ? (
          <div className="flex h-full items-center justify-center text-sm text-muted-foreground">
            {failed ? (
              "Could not load emoji."
            ) : (
              <LoaderCircle size={16} aria-label="Loading" className="animate-spin" />
            )}
          </div>
        ) : rows.length === 0 ? (
          <div className="flex h-full items-center justify-center text-sm text-muted-foreground">
            No match.
          </div>
        ) : (
          <div className="relative w-full" style={{ height: total }}>
            {rowsInView(rows, scrollTop, GRID_HEIGHT).map((row) =>
              row.kind === "header" ? (
                <div
                  key={row.key}
                  className="absolute inset-x-0 flex items-end pb-1 text-xs font-medium text-muted-foreground"
                  style={{ top: row.top, height: row.height, fontSize: touch?.text.footnote.size }}
                >
                  {row.title}
                </div>
              ) : (
                <div
                  key={row.key}
                  className="absolute inset-x-0 flex"
                  style={{ top: row.top, height: row.height }}
                >
                  {row.cells.map((emojiCell) => (
                    <button
                      key={emojiCell.emoji}
                      type="button"
                      data-testid="emoji-option"
                      aria-label={emojiCell.name}
                      onClick={() => pick(emojiCell.emoji)}
                      onMouseEnter={() => setPreview(emojiCell)}
                      onFocus={() => setPreview(emojiCell)}
                      onPointerDown={() => setPreview(emojiCell)}
                      className="flex shrink-0 items-center justify-center rounded-md text-2xl leading-none outline-none hover:bg-accent focus-visible:ring-2 focus-visible:ring-ring/50 active:bg-accent"
                      style={{ width: cell, height: cell }}
                    >
                      {emojiCell.emoji}
                    </button>
                  ))}
                </div>
              ),
            )}
          </div>
        )}
      </div>
      <div
        data-testid="emoji-preview"
        className="flex items-center gap-2 border-t border-border pt-2 text-sm text-muted-foreground"
        style={{ minHeight: touch ? touch.row : 36 }}
      >
        {preview ? (
          <>
            <span className="text-2xl leading-none" aria-hidden>
              {preview.emoji}
            </span>
            <span data-testid="emoji-preview-name" className="truncate text-foreground">
              {preview.name}
            </span>
          </>
        ) : (
          "Pick an emoji"
        )}
      </div>
    </div>
  );
}
