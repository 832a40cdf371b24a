import { useState } from "react";
import { EmojiPicker } from "../../ui/emoji/EmojiPicker";

/** The page's icon over its title, or "Add icon" while the page may be edited and has none. */
export function IconRow({
  icon,
  iconImageSrc,
  editable,
  rtl,
  onPick,
}: {
  icon: string | null;
  iconImageSrc: string | null;
  editable: boolean;
  rtl: boolean;
  onPick: (emoji: string | null) => void;
}) {
  const [open, setOpen] = useState(false);
  const hasIcon = icon !== null || iconImageSrc !== null;
  if (!hasIcon && !editable) return null;
  return (
    <div className={`flex ${rtl ? "justify-end" : "justify-start"}`}>
      {hasIcon ? (
        <button
          type="button"
          data-testid="page-icon"
          aria-label="Change icon"
          disabled={!editable}
          className="flex h-[68px] w-[68px] items-center justify-center rounded-md hover:bg-accent disabled:hover:bg-transparent"
          onClick={() => setOpen(true)}
        >
          {iconImageSrc !== null ? (
            <img src={iconImageSrc} alt="" className="h-[68px] w-[68px] rounded-md object-cover" />
          ) : (
            <span className="text-[56px] leading-none">{icon}</span>
          )}
        </button>
      ) : (
        <button
          type="button"
          data-testid="add-icon"
          className="rounded-md px-2 py-1 text-sm text-muted-foreground hover:bg-accent"
          onClick={() => setOpen(true)}
        >
          Add icon
        </button>
      )}
      <EmojiPicker open={open} onOpenChange={setOpen} hasIcon={hasIcon} onPick={onPick} />
    </div>
  );
}
