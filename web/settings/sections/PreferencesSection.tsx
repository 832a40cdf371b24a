import { useContext, useEffect, useMemo, useState } from "react";
import type { CacheUsage } from "../../editor/media/mediaCache";
import { useMediaSession } from "../../editor/media/activeMediaSession";
import { useFeedback } from "../../ui/feedback/FeedbackProvider";
import { Switch } from "../../ui/kit/Switch";
import { useWindowWidth } from "../../ui/metrics/windowQueries";
import { DEFAULT_TEXT_STEP, TEXT_SIZE_STEPS } from "../../ui/metrics/textSize";
import {
  setThemePreference,
  useThemePreference,
  type ThemePreference,
} from "../../ui/theme/themePreference";
import { TABS_WIDE } from "../../workspace/tabs/tabsContext";
import { useQuickSwitcher } from "../../workspace/frame/pagePicker";
import { useShortcutSheet } from "../../workspace/frame/shortcutSheet";
import { trashedIds } from "../../workspace/tree";
import { useWorkspace } from "../../workspace/workspaceContext";
import { MEDIA_CACHE_CHOICES_MB, setDevicePref, useDevicePref } from "../../ui/prefs/devicePrefs";
import { OFFLINE_MODEL_RUNS } from "../window/deviceAbilities";
import { rowLabel } from "../window/settingsTable";
import { RowRegistryContext, useSettingsModal } from "../kit/settingsContexts";
import { ArabicFontChoices } from "./ArabicFontChoices";
import {
  Group,
  Row,
  Segmented,
  SectionHeader,
  SettingsButton,
  ValueText,
} from "../kit/SettingsKit";
import { ColorwayPicker } from "./ColorwayPicker";
import { DesktopAppSettings } from "./DesktopAppSettings";
import { OfflineModelRow } from "./OfflineModelRow";
import { SemanticSearchRow } from "./SemanticSearchRow";
import { downloadedMediaText, startPageLabel, storageLimitLabel } from "./preferencesRules";

const THEMES: { value: ThemePreference; label: string }[] = [
  { value: "system", label: "System" },
  { value: "light", label: "Light" },
  { value: "dark", label: "Dark" },
];

/** A device preference shown as a switch. */
function PrefSwitch({ id, pref }: { id: string; pref: "showTextDirection" | "previewTabs" }) {
  const on = useDevicePref(pref);
  return (
    <Row id={id}>
      <Switch
        aria-label={rowLabel(id)}
        data-testid={`switch-${id}`}
        checked={on}
        onCheckedChange={(value) => setDevicePref(pref, value)}
      />
    </Row>
  );
}

function ThemeRow() {
  const { compact } = useContext(RowRegistryContext);
  return (
    <Row id="theme" wide>
      <Segmented
        label="Theme"
        options={THEMES}
        value={useThemePreference()}
        onChange={setThemePreference}
        className={compact ? "w-full" : "w-60"}
      />
    </Row>
  );
}

function TextSizeRow() {
  const step = useDevicePref("textSize") ?? DEFAULT_TEXT_STEP;
  const current = TEXT_SIZE_STEPS[step] ?? TEXT_SIZE_STEPS[DEFAULT_TEXT_STEP]!;
  return (
    <Row
      id="text-size"
      stack
      description={`${current.label} (${current.scale}×). Applies to the editor and the app.`}
    >
      <Segmented
        label="Text size"
        className="w-full"
        options={TEXT_SIZE_STEPS.map((entry, index) => ({
          value: String(index),
          label: entry.short,
        }))}
        value={String(step)}
        onChange={(value) => setDevicePref("textSize", Number(value))}
      />
    </Row>
  );
}

function ArabicFontRow() {
  return (
    <Row id="arabic-font" stack>
      <ArabicFontChoices
        chosen={useDevicePref("arabicFont")}
        onChoose={(id) => setDevicePref("arabicFont", id)}
      />
    </Row>
  );
}

function StartPageRow() {
  const pref = useDevicePref("startPage");
  const { pages } = useWorkspace();
  const { pickPage } = useQuickSwitcher();
  const trashed = useMemo(() => trashedIds(pages), [pages]);
  const { label, chosen } = startPageLabel(pref, pages, trashed);
  const [menu, setMenu] = useState(false);
  const choose = async () => {
    setMenu(false);
    const id = await pickPage({ placeholder: "Choose the start page…" });
    if (id) setDevicePref("startPage", { kind: "page", id });
  };
  return (
    <Row id="start-page">
      <div className="relative">
        <SettingsButton label={label} onPress={() => setMenu((open) => !open)} />
        {menu && (
          <div
            role="menu"
            aria-label="Start page"
            className="absolute right-0 top-9 z-10 w-56 rounded-md border border-border bg-popover p-1 shadow-md"
          >
            <button
              type="button"
              role="menuitemradio"
              aria-checked={!chosen}
              className="w-full rounded px-2 py-1.5 text-left text-sm hover:bg-accent"
              onClick={() => {
                setMenu(false);
                setDevicePref("startPage", { kind: "last" });
              }}
            >
              {!chosen ? "✓ " : ""}Last visited page
            </button>
            <button
              type="button"
              role="menuitemradio"
              aria-checked={chosen}
              className="w-full rounded px-2 py-1.5 text-left text-sm hover:bg-accent"
              onClick={() => void choose()}
            >
              {chosen ? "✓ Choose another page…" : "Choose a page…"}
            </button>
          </div>
        )}
      </div>
    </Row>
  );
}

function MediaRows() {
  const session = useMediaSession();
  const { confirm, toast } = useFeedback();
  const { compact } = useContext(RowRegistryContext);
  const limit = useDevicePref("mediaCacheMB");
  const [stable, setUsage] = useState<CacheUsage | null>(null);
  useEffect(() => {
    if (!session) return;
    const read = () => setUsage(session.cache.usage());
    read();
    return session.cache.subscribe(read);
  }, [session]);
  const clear = async () => {
    if (!session) return;
    const sure = await confirm({
      title: "Clear downloaded media?",
      body: "Pages download their images and files again when you open them online. Uploads that are still waiting stay.",
      confirmLabel: "Clear",
      destructive: true,
    });
    if (!sure) return;
    await session.cache.clearDownloaded();
    toast("Downloaded media cleared");
  };
  return (
    <>
      <Row id="downloaded-media" description={downloadedMediaText(stable)}>
        <SettingsButton
          label="Clear downloaded media"
          disabled={!stable || stable.bytes <= stable.pinnedBytes}
          onPress={() => void clear()}
        />
      </Row>
      <Row id="media-storage-limit" wide>
        <Segmented
          label="Storage limit"
          className={compact ? "w-full" : "w-80"}
          options={MEDIA_CACHE_CHOICES_MB.map((mb) => ({
            value: String(mb),
            label: storageLimitLabel(mb),
          }))}
          value={String(limit)}
          onChange={(value) => setDevicePref("mediaCacheMB", Number(value))}
        />
      </Row>
    </>
  );
}

function ShortcutsRow() {
  const sheet = useShortcutSheet();
  const { close } = useSettingsModal();
  return (
    <Row id="keyboard-shortcuts">
      <SettingsButton
        label="Show"
        onPress={() => {
          close();
          sheet.openShortcuts();
        }}
      />
    </Row>
  );
}

/** How the app looks and starts on this device. */
export function PreferencesSection() {
  const wideTabs = useWindowWidth() >= TABS_WIDE;
  return (
    <>
      <SectionHeader section="preferences" />
      <Group title="Appearance">
        <ThemeRow />
        <ColorwayPicker />
        <TextSizeRow />
        <ArabicFontRow />
      </Group>
      <Group title="Editor">
        <PrefSwitch id="text-direction" pref="showTextDirection" />
      </Group>
      {wideTabs && (
        <Group title="Tabs">
          <PrefSwitch id="preview-tabs" pref="previewTabs" />
        </Group>
      )}
      <Group title="Search">
        <SemanticSearchRow />
        {OFFLINE_MODEL_RUNS && <OfflineModelRow />}
      </Group>
      <Group title="Startup">
        <StartPageRow />
      </Group>
      <Group title="Storage">
        <MediaRows />
      </Group>
      <Group title="Keyboard">
        <ShortcutsRow />
      </Group>
      <DesktopAppSettings />
      <ValueText>These preferences are saved on this device only.</ValueText>
    </>
  );
}
