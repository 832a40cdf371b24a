import { useEffect, useMemo, useState } from "react";
import { IS_DESKTOP } from "../../platform/desktop/flags";
import { BetaBadge } from "../../workspace/commands/BetaBadge";
import { useQuickSwitcher } from "../../workspace/frame/pagePicker";
import { Switch } from "../../ui/kit/Switch";
import { cn } from "../../ui/kit/cn";
import { trashedIds } from "../../workspace/tree";
import { useWorkspace } from "../../workspace/workspaceContext";
import {
  cornerName,
  HOT_CORNER_POSITIONS,
  macosCornerHint,
  macosUsesCorner,
} from "../../desktop/hotCornerRules";
import {
  claimCorner,
  refreshMacosAction,
  setHotCornerPosition,
  setHotCornerSwitch,
  useHotCornerOn,
  useMacosAction,
} from "../../desktop/hotCornerStore";
import { useFeedback } from "../../ui/feedback/FeedbackProvider";
import { setDevicePref, useDevicePref } from "../../ui/prefs/devicePrefs";
import { useFeature } from "../../sync/features/features";
import { NOTCH_ITEMS, NOTCH_ITEM_LABELS, toggleEarItem } from "../../ui/prefs/notchConfig";
import { Group, Row, Segmented, SettingsButton } from "../kit/SettingsKit";
import { NOTCH_SIDE_LABELS, rowLabel } from "../window/settingsTable";
import { livePage, pageButtonLabel } from "./preferencesRules";
import { macOrLinux } from "../../platform/desktop/platformWords";

export const CLAIM_FAILED =
  "Could not change the macOS hot corner. Try again, or change it in System Settings.";
export const RESTORE_FAILED =
  "Could not give the corner back to macOS. Change it in System Settings > Desktop & Dock.";

/** Runs one hot-corner action at a time; a failure is logged and told once as a toast. */
function useCornerRunner() {
  const { toast } = useFeedback();
  const [busy, setBusy] = useState(false);
  const run = async (action: () => Promise<void>, failure: string) => {
    setBusy(true);
    try {
      await action();
    } catch (error) {
      console.warn("[settings] hot corner:", error);
      toast(failure);
    } finally {
      setBusy(false);
    }
  };
  return { busy, run };
}

/**
 * The hot corner's switch and corner. Where the system runs an action of its own in the chosen
 * corner, a hint offers to take the corner over. The system settings link is left out: this
 * desktop has no settings pane to open for it.
 */
export function HotCornerRows() {
  const on = useHotCornerOn();
  const position = useDevicePref("hotCornerPosition");
  const action = useMacosAction(position);
  const { busy, run } = useCornerRunner();
  useEffect(() => void refreshMacosAction(position), [position]);
  const conflict = macosUsesCorner(action);
  return (
    <>
      <Row
        id="hot-corner"
        description={
          <>
            {`Move the pointer to the ${cornerName(position)} of the screen to start a quick note, or drag text, links or files there to save them to your Inbox.`}
            {conflict && (
              <span className="mt-1 block" data-testid="hot-corner-hint">
                {macosCornerHint(position)}
              </span>
            )}
          </>
        }
      >
        {conflict && (
          <SettingsButton
            label="Use for Pagewell"
            disabled={busy}
            onPress={() => void run(() => claimCorner(position), CLAIM_FAILED)}
          />
        )}
        <Switch
          aria-label={rowLabel("hot-corner")}
          checked={on}
          disabled={busy}
          onCheckedChange={(wish) => void run(() => setHotCornerSwitch(wish, on), RESTORE_FAILED)}
        />
      </Row>
      <Row id="hot-corner-position" wide>
        <Segmented
          label="Hot corner"
          className="w-60"
          options={HOT_CORNER_POSITIONS}
          value={position}
          onChange={(value) => {
            if (!busy && value !== position) {
              void run(() => setHotCornerPosition(value), RESTORE_FAILED);
            }
          }}
        />
      </Row>
    </>
  );
}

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

  return (
    <Group title={macOrLinux("Mac app", "Desktop app")} testId="desktop-app-settings">
      <HotCornerRows />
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
            <span className="w-32 text-xs text-muted-foreground">{NOTCH_SIDE_LABELS[side]}</span>
            {NOTCH_ITEMS.map((item) => {
              const on = config[side].includes(item);
              return (
                <button
                  key={item}
                  type="button"
                  aria-pressed={on}
                  aria-label={`${NOTCH_ITEM_LABELS[item]}, ${NOTCH_SIDE_LABELS[side].toLowerCase()}`}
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
