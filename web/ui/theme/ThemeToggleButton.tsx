import { MoonStar, Sun } from "lucide-react";
import { cn } from "../kit/cn";
import { useColorScheme } from "./colorScheme";
import { toggleTheme } from "./themePreference";

/** Switches between light and dark, leaving "follow the system" behind. */
export function ThemeToggleButton({ className }: { className?: string }) {
  const scheme = useColorScheme();
  const Glyph = scheme === "dark" ? MoonStar : Sun;
  return (
    <button
      type="button"
      data-testid="theme-toggle"
      aria-label="Toggle dark mode"
      onClick={() => toggleTheme(scheme)}
      className={cn(
        "flex h-9 w-9 items-center justify-center rounded-md outline-none focus-visible:ring-[3px] focus-visible:ring-ring/50 active:bg-accent",
        className,
      )}
    >
      <Glyph size={18} aria-hidden className="text-muted-foreground" />
    </button>
  );
}
