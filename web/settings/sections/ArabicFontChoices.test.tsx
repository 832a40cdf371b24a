import { cleanup, fireEvent, render } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ARABIC_FONTS } from "../../ui/fonts/arabicFonts";
import { ArabicFontChoices } from "./ArabicFontChoices";

const loadArabicFontFamily = vi.fn(async (_id: string, _files?: unknown) => {});
vi.mock("../../ui/fonts/applyArabicFont", () => ({
  loadArabicFontFamily: (id: string, files?: unknown) => loadArabicFontFamily(id, files),
  useAllArabicFontFiles: () => undefined,
}));

afterEach(cleanup);

describe("ArabicFontChoices", () => {
  it("loads every row's own font and draws its sample in that family", () => {
    const onChoose = vi.fn();
    const view = render(<ArabicFontChoices chosen="plex" onChoose={onChoose} />);
    expect(loadArabicFontFamily.mock.calls.map(([id]) => id)).toEqual(
      ARABIC_FONTS.map((font) => font.id),
    );
    for (const font of ARABIC_FONTS) {
      const row = view.container.querySelector(`[data-arabic-font="${font.id}"]`)!;
      expect(row.querySelector<HTMLElement>('[lang="ar"]')!.style.fontFamily).toBe(
        `"${font.family}"`,
      );
    }
    fireEvent.click(view.getByLabelText(/Amiri/));
    expect(onChoose).toHaveBeenCalledWith("amiri");
  });
});
