import type { FeatureKey } from "../../sync/features/featureTable";
import { macOrLinux } from "../../platform/desktop/platformWords";

/** A section of the settings window. */
export interface SettingsSection {
  id: SettingsSectionId;
  title: string;
  subtitle: string;
  /** The section exists only while this feature is enabled. */
  feature?: FeatureKey;
}

export type SettingsSectionId =
  "account" | "preferences" | "workspace" | "people" | "import" | "export" | "about";

export const SETTINGS_SECTIONS: readonly SettingsSection[] = [
  {
    id: "account",
    title: "Account",
    subtitle: "Your profile, your password and the devices you are signed in on.",
  },
  {
    id: "preferences",
    title: "Preferences",
    subtitle: "How Pagewell looks and starts on this device.",
  },
  {
    id: "workspace",
    title: "Workspace",
    subtitle: "The name and icon of your workspace, and export.",
  },
  {
    id: "people",
    title: "People",
    subtitle: "People you work with. Invites between you need no accept.",
  },
  {
    id: "import",
    title: "Import",
    subtitle: "Bring your pages in from Notion, Markdown or HTML.",
  },
  {
    id: "export",
    title: "Export",
    subtitle: macOrLinux(
      "All your pages in one ZIP file, and automatic backups in the Mac app.",
      "All your pages in one ZIP file, and automatic backups in the desktop app.",
    ),
    feature: "workspaceExport",
  },
  { id: "about", title: "About", subtitle: "Version, server, legal pages and support." },
];

/** One setting that search can find and jump to. */
export interface SettingsRow {
  id: string;
  section: SettingsSectionId;
  label: string;
  description: string;
  keywords: readonly string[];
  desktopOnly?: boolean;
  pushOnly?: boolean;
  offlineModelOnly?: boolean;
  betaOnly?: boolean;
  /** Features that must all be enabled. */
  needs?: readonly FeatureKey[];
  /** A feature that must be enabled. */
  feature?: FeatureKey;
}

type RowText = [id: string, label: string, description: string, keywords: string];

function rows(
  section: SettingsSectionId,
  texts: readonly RowText[],
  conditions: Record<string, Partial<SettingsRow>> = {},
): SettingsRow[] {
  return texts.map(([id, label, description, keywords]) => ({
    id,
    section,
    label,
    description,
    keywords: keywords.split(",").map((word) => word.trim()),
    ...conditions[id],
  }));
}

const DESKTOP = { desktopOnly: true } as const;
const BACKUP = { desktopOnly: true, feature: "workspaceExport" } as const;

export const SETTINGS_ROWS: readonly SettingsRow[] = [
  ...rows(
    "account",
    [
      ["name", "Name", "The name on your account.", "profile, rename, display name"],
      [
        "username",
        "Username",
        "Your share links start with it: /@username/page. Old links keep working when you change it.",
        "handle, share, link, url, web, publish, @",
      ],
      [
        "email",
        "Email",
        "The address you sign in with.",
        "profile, login, e-mail, change email, address",
      ],
      [
        "sign-in-methods",
        "Sign-in methods",
        "How you sign in to Pagewell.",
        "google, apple, password, login, social, connected accounts",
      ],
      [
        "password",
        "Change password",
        "Set a new password for your account.",
        "security, login, set password, reset",
      ],
      [
        "email-notifications",
        "Email notifications",
        "One email with what you missed: mentions, replies, comments and suggestions, grouped by page.",
        "notifications, digest, mentions, alerts, e-mail, inbox",
      ],
      [
        "push-notifications",
        "Push notifications",
        "A notification on this device when someone invites you, mentions you or comments.",
        "notifications, push, alerts, banner, phone, mentions",
      ],
      [
        "devices",
        "Devices",
        "Where you are signed in. Sign out of a device you do not recognize.",
        "sessions, browsers, phones, sign out, log out, security",
      ],
      ["sign-out", "Sign out", "Sign out of Pagewell on this device.", "log out, logout"],
      [
        "delete-account",
        "Delete account",
        "Delete your account and all your pages forever.",
        "danger, remove, close account",
      ],
    ],
    { "push-notifications": { pushOnly: true } },
  ),
  ...rows(
    "preferences",
    [
      [
        "theme",
        "Theme",
        "Light, dark, or the same as your system.",
        "appearance, dark mode, light mode, color",
      ],
      [
        "text-direction",
        "Always show text direction controls",
        "Show Left to right, Right to left and Auto in the block menu and the toolbar.",
        "rtl, ltr, arabic, hebrew, bidi",
      ],
      [
        "colorway",
        "Colorway",
        "The colors of the app and your pages, on this device. Works with Light and Dark.",
        "background, preset, palette, colorways, custom, rose, sage, lavender",
      ],
      [
        "text-size",
        "Text size",
        "The size of the text in the editor and in the app, on this device.",
        "font size, larger, bigger, smaller, zoom, accessibility, dynamic type",
      ],
      [
        "arabic-font",
        "Arabic font",
        "The font of Arabic text, on this device. Other text keeps its font.",
        "arabic, font, naskh, amiri, kufi, cairo, tajawal, typeface",
      ],
      [
        "preview-tabs",
        "Preview tabs",
        "Pages you open to look at share one tab, shown in italics, until you edit the page or double-click the tab. Wide screens only.",
        "tabs, preview, italic, open, reuse, vs code",
      ],
      [
        "start-page",
        "Start page",
        "The page Pagewell opens when you start the app.",
        "launch, open, home, startup",
      ],
      [
        "semantic-search",
        "Search by meaning",
        "Search also finds pages about the same thing, without the same words. Off: only pages with your words.",
        "semantic, meaning, similar, related, search, find, palette",
      ],
      [
        "offline-model",
        "Offline search model",
        "Search by meaning without a connection: the model runs on this device.",
        "offline, download, model, semantic, meaning, storage, remove",
      ],
      [
        "downloaded-media",
        "Downloaded media",
        "Images, audio and small files kept on this device, so pages show them offline.",
        "storage, cache, offline, disk, space, clear, images, files",
      ],
      [
        "media-storage-limit",
        "Storage limit",
        "When downloaded media go over it, the least recently used files go first.",
        "storage, cache, limit, size, offline, disk, space",
      ],
      [
        "hot-corner",
        "Hot corner quick note",
        "Move the pointer to the bottom-left corner of the screen to start a quick note, or drag text, links or files there to save them to your Inbox.",
        "hot corner, corner, quick note, capture, mac, desktop, pointer, mouse, drag, drop, inbox",
      ],
      [
        "hot-corner-position",
        "Hot corner",
        "The screen corner for the quick note tile.",
        "hot corner, corner, bottom left, bottom right, quick note, mac, desktop",
      ],
      [
        "resume-quick-note",
        "Resume last quick note",
        "The hot corner and Ctrl+Alt+N open your last quick note again. The tile’s + starts a new one.",
        "quick note, resume, last, reopen, hot corner, mac, desktop",
      ],
      [
        "notch-panel",
        "Notch panel",
        macOrLinux(
          "Rest the pointer on the notch, or the top center of the screen, to see your notch page and type in it.",
          "Rest the pointer at the top center of the screen to see your notch page and type in it.",
        ),
        "notch, panel, to-do, todo, checklist, quick notes, menu bar, mac, desktop, pointer, hover",
      ],
      [
        "notch-page",
        "Notch page",
        macOrLinux(
          "The page the notch panel shows on this Mac.",
          "The page the notch panel shows on this computer.",
        ),
        "notch, page, to-do, todo, quick notes, mac, desktop",
      ],
      [
        "notch-ears",
        macOrLinux("Left and right of the notch", "Left and right in the panel"),
        macOrLinux(
          "What the panel shows beside the notch: the logo, new note, flip, position and pin. What does not fit goes to the title row.",
          "What the panel shows at its top left and top right: the logo, new note, flip, position and pin. What does not fit goes to the title row.",
        ),
        "notch, logo, new note, flip, pin, position, controls, buttons, mac, desktop",
      ],
      [
        "notch-drops",
        macOrLinux("Drop files onto the notch", "Drop files at the top of the screen"),
        macOrLinux(
          "Drag text, links or files to the notch to save them to your Inbox.",
          "Drag text, links or files to the top center of the screen to save them to your Inbox.",
        ),
        "notch, drag, drop, files, inbox, capture, mac, desktop",
      ],
      [
        "notch-swipe",
        macOrLinux("Flip with a trackpad swipe", "Flip with a touchpad swipe"),
        "Swipe left or right with two fingers on the notch panel to go through your notes.",
        "notch, swipe, trackpad, flip, scroll, gesture, mac, desktop",
      ],
      [
        "menu-bar",
        macOrLinux("Show in menu bar", "Show in the tray"),
        macOrLinux(
          "A Pagewell item in the menu bar. Click it to see your notch page and type in it; right-click it for more.",
          "A Pagewell icon in the tray. Click it to see your notch page and type in it; right-click it for more.",
        ),
        "menu bar, status item, tray, icon, notch, panel, quick note, mac, desktop",
      ],
      [
        "keyboard-shortcuts",
        "Keyboard shortcuts",
        "Every shortcut in Pagewell, in one list.",
        "keys, hotkeys, keyboard, cheat sheet",
      ],
    ],
    {
      "offline-model": { offlineModelOnly: true },
      "hot-corner": DESKTOP,
      "hot-corner-position": DESKTOP,
      "resume-quick-note": DESKTOP,
      "notch-panel": DESKTOP,
      "notch-page": DESKTOP,
      "notch-ears": DESKTOP,
      "notch-drops": DESKTOP,
      "notch-swipe": DESKTOP,
      "menu-bar": { desktopOnly: true, feature: "menuBar" },
    },
  ),
  ...rows(
    "workspace",
    [
      ["workspace-name", "Name", "Shown at the top of the sidebar.", "workspace name, rename"],
      [
        "workspace-icon",
        "Icon",
        "An emoji next to the workspace name.",
        "emoji, logo, workspace icon",
      ],
      [
        "daily-template",
        "Daily note template",
        "The template a new daily note starts from. None: an empty page.",
        "daily, journal, today, template, note",
      ],
    ],
    { "daily-template": { needs: ["dailyNote", "templates"] } },
  ),
  ...rows("people", [
    [
      "connections",
      "Connections",
      "You connect when someone accepts your invite or you accept theirs. They show first when you invite people.",
      "people, contacts, collaborators, connected, invite, share, remove",
    ],
    [
      "blocked-users",
      "Blocked users",
      "Blocked people cannot invite you or find you by username, and you get no mentions or notifications from them. They are not told.",
      "block, blocked, unblock, report, abuse, harassment, safety",
    ],
  ]),
  ...rows("import", [
    [
      "import-files",
      "Import files",
      "A Notion export ZIP, Markdown files or HTML files.",
      "notion, markdown, html, zip, upload",
    ],
  ]),
  ...rows(
    "export",
    [
      [
        "export-workspace",
        "Export all pages",
        "All your pages in one ZIP file, as Markdown or HTML.",
        "export, download, zip, markdown, html, archive",
      ],
      [
        "export-media",
        "Include media",
        "Images, videos, audio and files go into the export.",
        "export, media, images, files, attachments",
      ],
      [
        "auto-backup",
        "Automatic backup",
        "Back up all pages into a folder on this computer.",
        "backup, automatic, schedule, daily, weekly",
      ],
      [
        "backup-folder",
        "Backup folder",
        "Where backups are saved.",
        "backup, folder, location, directory",
      ],
      [
        "backup-keep",
        "Backups to keep",
        "Older backups made by Pagewell in the folder are deleted.",
        "backup, keep, old, delete, count",
      ],
    ],
    {
      "export-workspace": { feature: "workspaceExport" },
      "export-media": { feature: "workspaceExport" },
      "auto-backup": BACKUP,
      "backup-folder": BACKUP,
      "backup-keep": BACKUP,
    },
  ),
  ...rows(
    "about",
    [
      ["version", "Version", "The Pagewell version on this device.", "build, update"],
      [
        "server",
        "Server",
        "The server this app syncs with.",
        "url, sync, self-host, change server, custom server",
      ],
      [
        "beta-features",
        "Beta features",
        "Features that only testers get for now. Turn one off to see Pagewell as everyone else sees it on this device.",
        "beta, preview, experimental, early access, tester, flags, labs",
      ],
      [
        "privacy",
        "Privacy policy",
        "What we store and what we never do with your data.",
        "data, legal",
      ],
      ["terms", "Terms of use", "The rules for using Pagewell.", "terms of service, legal"],
      ["support", "Support", "Questions, bugs and feedback.", "help, contact, feedback, bug"],
    ],
    { "beta-features": { betaOnly: true } },
  ),
];

/** The two sides of the notch panel's top row, where the ear controls go. */
export const NOTCH_SIDE_LABELS: Readonly<Record<"left" | "right", string>> = macOrLinux(
  { left: "Left of the notch", right: "Right of the notch" },
  { left: "Left side", right: "Right side" },
);

/** The label of a row of the table. */
export function rowLabel(id: string): string {
  return SETTINGS_ROWS.find((row) => row.id === id)?.label ?? id;
}
