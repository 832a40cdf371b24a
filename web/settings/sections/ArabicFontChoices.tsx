import { useEffect } from "react";
import { loadArabicFontFamily, useAllArabicFontFiles } from "../../ui/fonts/applyArabicFont";
import { ARABIC_FONTS, ARABIC_PREVIEW_TEXT, type ArabicFontId } from "../../ui/fonts/arabicFonts";
import { cn } from "../../ui/kit/cn";

const ignoreFailure = () => {
  // A preview that cannot load keeps the fallback face; the choice itself still works.
};

/** The Arabic font picker: one row per font, each showing the sample in its own face. */
export function ArabicFontChoices({
  chosen,
  onChoose,
}: {
  chosen: ArabicFontId;
  onChoose: (id: ArabicFontId) => void;
}) {
  const files = useAllArabicFontFiles();
  useEffect(() => {
    for (const font of ARABIC_FONTS)
      loadArabicFontFamily(font.id, files?.[font.id]).catch(ignoreFailure);
  }, [files]);
  return (
    <div role="radiogroup" aria-label="Arabic font" className="flex w-full flex-col">
      {ARABIC_FONTS.map((font) => (
        <label
          key={font.id}
          data-arabic-font={font.id}
          className={cn(
            "flex h-16 cursor-pointer items-center gap-3 rounded-md px-2",
            font.id === chosen && "bg-accent",
          )}
        >
          <input
            type="radio"
            name="arabic-font"
            checked={font.id === chosen}
            onChange={() => onChoose(font.id)}
          />
          <span className="min-w-0 flex-1">
            <span className="block text-sm text-foreground">{font.label}</span>
            <span className="block text-xs text-muted-foreground">{font.note}</span>
          </span>
          <span
            dir="rtl"
            lang="ar"
            className="truncate text-base text-foreground"
            style={{ fontFamily: `'${font.family}'` }}
          >
            {ARABIC_PREVIEW_TEXT}
          </span>
        </label>
      ))}
    </div>
  );
}
