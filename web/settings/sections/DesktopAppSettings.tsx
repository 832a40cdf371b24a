import { useMemo } from "react";
import { IS_DESKTOP } from "../../desktop/flags";
import { BetaBadge } from "../../navigation/commands/BetaBadge";
import { useQuickSwitcher } from "../../navigation/switcher/QuickSwitcherProvider";
import { Switch } from "../../ui/kit/Switch";
import { cn } from "../../ui/kit/cn";
import { trashedIds } from "../../workspace/tree";
import { useWorkspace } from "../../workspace/workspaceContext";
import { setDevicePref, useDevicePref, type HotCornerPosition } from "../devicePrefs";
import { useFeature } from "../features/features";
import { NOTCH_ITEMS, NOTCH_ITEM_LABELS, toggleEarItem } from "../notchConfig";
import { Group, Row, Segmented, SettingsButton } from "../kit/SettingsKit";
import { rowLabel } from "../window/settingsTable";
import { livePage, pageButtonLabel } from "./preferencesRules";

const POSITIONS: { value: HotCornerPosition; label: string }[] = [
  { value: "bottom-left", label: "Bottom left" },
  { value: "bottom-right", label: "Bottom right" },
];

function PrefSwitch({
  id,
  checked,
  onChange,
}: {
  id: string;
  checked: boolean;
  onChange: (on: boolean) => void;
}) {
  return (
    <Row id={id}>
      <Switch aria-label={rowLabel(id)} checked={checked} onCheckedChange={onChange} />
    </Row>
  );
}

/** The desktop app's own surfaces: the hot corner, the notch panel and the tray item. */
function DesktopGroup() {
  const hotCorner = useDevicePref("hotCorner");
  const position = useDevicePref("hotCornerPosition");
  const resume = useDevicePref("resumeQuickNote");
  const notchPanel = useDevicePref("notchPanel");
  const notchPageId = useDevicePref("notchPageId");
  const config = useDevicePref("notchConfig");
  const menuBarItem = useDevicePref("menuBarItem");
  const menuBar = useFeature("menuBar");
  const { pages } = useWorkspace();
  const { pickPage } = useQuickSwitcher();
  const trashed = useMemo(() => trashedIds(pages), [pages]);
  const notchPage = livePage(notchPageId, pages, trashed);
  const corner = position === "bottom-left" ? "bottom-left corner" : "bottom-right corner";

  return (
    <Group title="Mac app" testId="desktop-app-settings">
      <Row
        id="hot-corner"
        description={`Move the pointer to the ${corner} of the screen to start a quick note, or drag text, links or files there to save them to your Inbox.`}
      >
        <Switch
          aria-label={rowLabel("hot-corner")}
          checked={hotCorner === true}
          onCheckedChange={(on) => setDevicePref("hotCorner", on)}
        />
      </Row>
      <Row id="hot-corner-position" wide>
        <Segmented
          label="Hot corner"
          className="w-60"
          options={POSITIONS}
          value={position}
          onChange={(value) => setDevicePref("hotCornerPosition", value)}
        />
      </Row>
      <PrefSwitch
        id="resume-quick-note"
        checked={resume}
        onChange={(on) => setDevicePref("resumeQuickNote", on)}
      />
      <PrefSwitch
        id="notch-panel"
        checked={notchPanel}
        onChange={(on) => setDevicePref("notchPanel", on)}
      />
      <Row id="notch-page">
        <SettingsButton
          label={notchPage ? pageButtonLabel(notchPage) : "Notch (made on first open)"}
          onPress={() =>
            void pickPage({ placeholder: "Choose the notch page…" }).then(
              (id) => id && setDevicePref("notchPageId", id),
            )
          }
        />
      </Row>
      <Row id="notch-ears" stack>
        {(["left", "right"] as const).map((side) => (
          <div key={side} className="flex w-full flex-wrap items-center gap-1.5">
            <span className="w-32 text-xs text-muted-foreground">
              {side === "left" ? "Left of the notch" : "Right of the notch"}
            </span>
            {NOTCH_ITEMS.map((item) => {
              const on = config[side].includes(item);
              return (
                <button
                  key={item}
                  type="button"
                  aria-pressed={on}
                  aria-label={`${NOTCH_ITEM_LABELS[item]}, ${side} of the notch`}
                  onClick={() => setDevicePref("notchConfig", toggleEarItem(config, side, item))}
                  className={cn(
                    "rounded-full border px-2.5 py-0.5 text-xs",
                    on
                      ? "border-primary bg-primary text-primary-foreground"
                      : "border-border text-foreground hover:bg-accent",
                  )}
                >
                  {NOTCH_ITEM_LABELS[item]}
                </button>
              );
            })}
          </div>
        ))}
      </Row>
      <PrefSwitch
        id="notch-drops"
        checked={config.drops}
        onChange={(drops) => setDevicePref("notchConfig", { ...config, drops })}
      />
      <PrefSwitch
        id="notch-swipe"
        checked={config.swipe}
        onChange={(swipe) => setDevicePref("notchConfig", { ...config, swipe })}
      />
      {menuBar && (
        <Row id="menu-bar" leading={<BetaBadge feature="menuBar" />}>
          <Switch
            aria-label={rowLabel("menu-bar")}
            checked={menuBarItem}
            onCheckedChange={(on) => setDevicePref("menuBarItem", on)}
          />
        </Row>
      )}
    </Group>
  );
}

/** Absent outside the desktop app. */
export function DesktopAppSettings() {
  return IS_DESKTOP ? <DesktopGroup /> : null;
}
