import { useLayoutEffect, useState } from "react";
import { FeedbackProvider } from "../feedback/FeedbackProvider";
import { Button } from "../kit/Button";
import { Input } from "../kit/Input";
import { Label } from "../kit/Label";
import { Switch } from "../kit/Switch";
import { Text } from "../kit/Text";
import { setColorway } from "../theme/colorwayPreference";
import { initTheme } from "../theme/themePreference";
import { ThemeToggleButton } from "../theme/ThemeToggleButton";
import { useRootColorway } from "../theme/useRootColorway";
import { DeleteForeverButton } from "./DeleteForeverButton";
import { IconButton } from "./IconButton";

const VARIANTS = ["default", "destructive", "outline", "secondary", "ghost", "link"] as const;

/** The kit's screens on one page, for looking at themes and colorways in a real browser. */
export function KitPreview() {
  const [switchOn, setSwitchOn] = useState(true);
  // Before the first paint, so the page never shows the other scheme or transitions out of it.
  useLayoutEffect(() => {
    const colorway = new URLSearchParams(window.location.search).get("colorway");
    if (colorway) setColorway(colorway);
    return initTheme();
  }, []);
  useRootColorway();
  return (
    <FeedbackProvider>
      <main data-testid="kit-preview" className="min-h-screen bg-background p-6 text-foreground">
        <div className="flex items-center justify-between">
          <Text variant="h3">Kit</Text>
          <ThemeToggleButton />
        </div>
        <Text variant="muted" data-testid="kit-muted">
          Every colour here comes from the tokens.
        </Text>
        <div className="mt-4 flex flex-wrap gap-2">
          {VARIANTS.map((variant) => (
            <Button key={variant} variant={variant} data-testid={`kit-button-${variant}`}>
              <Text>{variant}</Text>
            </Button>
          ))}
        </div>
        <div className="mt-4 flex max-w-sm flex-col gap-3">
          <Input data-testid="kit-input" placeholder="Page title" aria-label="Page title" />
          <div className="flex items-center gap-2">
            <Switch
              id="kit-switch"
              data-testid="kit-switch"
              checked={switchOn}
              onCheckedChange={setSwitchOn}
            />
            <Label htmlFor="kit-switch">Sync on mobile data</Label>
          </div>
          <DeleteForeverButton />
          <IconButton />
        </div>
      </main>
    </FeedbackProvider>
  );
}
