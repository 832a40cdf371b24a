import { Check } from "lucide-react";
import { useContext, useState } from "react";
import { cn } from "../../ui/kit/cn";
import { COLORWAYS, colorwayTokens, isHexColor } from "../../ui/theme/colorway";
import { setColorway, useColorway } from "../../ui/theme/colorwayPreference";
import { useColorScheme } from "../../ui/theme/colorScheme";
import { RowRegistryContext } from "../kit/settingsContexts";
import { Row, SettingsButton, SettingsInput } from "../kit/SettingsKit";
import { DEFAULT_CUSTOM_HEX, HEX_ERROR, hexFieldText } from "./preferencesRules";

function Card({
  colorway,
  label,
  chosen,
  onPick,
}: {
  colorway: string;
  label: string;
  chosen: boolean;
  onPick: () => void;
}) {
  const dark = useColorScheme() === "dark";
  const preview = colorwayTokens(colorway, dark);
  return (
    <button
      type="button"
      role="radio"
      aria-checked={chosen}
      onClick={onPick}
      className={cn(
        "relative flex flex-col gap-1.5 rounded-lg border p-2 text-left text-xs outline-none focus-visible:ring-[3px] focus-visible:ring-ring/50",
        chosen ? "border-2 border-primary" : "border-border",
      )}
    >
      <span
        aria-hidden
        className="flex h-12 overflow-hidden rounded border border-border"
        style={{ background: preview.background, borderColor: preview.border }}
      >
        <span className="w-1/3" style={{ background: preview.sidebar }} />
        <span className="flex flex-1 flex-col gap-1 p-1.5">
          <span className="h-1.5 w-3/4 rounded" style={{ background: preview.foreground }} />
          <span className="h-1.5 w-1/2 rounded" style={{ background: preview.mutedForeground }} />
        </span>
      </span>
      <span className="font-medium text-foreground">{label}</span>
      {chosen && <Check aria-hidden className="absolute right-1.5 top-1.5 size-3.5 text-primary" />}
    </button>
  );
}

/** Preset colorways and a custom background colour. */
export function ColorwayPicker() {
  const { compact } = useContext(RowRegistryContext);
  const colorway = useColorway();
  const custom = colorway.startsWith("#");
  const [typed, setTyped] = useState(custom ? colorway : DEFAULT_CUSTOM_HEX);
  const [error, setError] = useState<string | null>(null);
  const applied = typed.toLowerCase() === colorway;

  const apply = () => {
    if (!isHexColor(typed)) {
      setError(HEX_ERROR);
      return;
    }
    setError(null);
    setColorway(typed.toLowerCase());
  };

  return (
    <Row id="colorway" stack>
      <div
        role="radiogroup"
        aria-label="Colorway"
        className={cn("grid w-full gap-3", compact ? "grid-cols-2" : "grid-cols-3")}
      >
        {COLORWAYS.map((preset) => (
          <Card
            key={preset.id}
            colorway={preset.id}
            label={preset.label}
            chosen={colorway === preset.id}
            onPick={() => setColorway(preset.id)}
          />
        ))}
        <Card
          colorway={
            isHexColor(typed) ? typed.toLowerCase() : custom ? colorway : DEFAULT_CUSTOM_HEX
          }
          label="Custom"
          chosen={custom}
          onPick={apply}
        />
      </div>
      <div className="flex w-full flex-wrap items-center gap-2">
        <input
          type="color"
          aria-label="Pick a custom background color"
          value={isHexColor(typed) ? typed.toLowerCase() : DEFAULT_CUSTOM_HEX}
          onChange={(event) => {
            setTyped(event.target.value);
            setError(null);
          }}
          className="h-8 w-10 cursor-pointer rounded border border-border bg-background"
        />
        <SettingsInput
          aria-label="Custom background hex color"
          placeholder={DEFAULT_CUSTOM_HEX}
          maxLength={7}
          value={typed}
          className="w-28"
          onChange={(event) => {
            setTyped(hexFieldText(event.target.value));
            setError(null);
          }}
          onKeyDown={(event) => {
            if (event.key === "Enter") apply();
          }}
        />
        <SettingsButton label={applied ? "Applied" : "Apply"} disabled={applied} onPress={apply} />
      </div>
      {error && (
        <p role="alert" className="w-full text-xs text-destructive">
          {error}
        </p>
      )}
    </Row>
  );
}
