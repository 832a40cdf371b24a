const grouped = new Intl.NumberFormat("en-US", { maximumFractionDigits: 0 });
const oneDecimal = new Intl.NumberFormat("en-US", { maximumFractionDigits: 1 });
const shortDay = new Intl.DateTimeFormat("en-US", {
  month: "short",
  day: "numeric",
  timeZone: "UTC",
});
const shortDate = new Intl.DateTimeFormat("en-US", {
  month: "short",
  day: "numeric",
  year: "numeric",
  timeZone: "UTC",
});

/** A count with thousands grouped; "0" for anything not a finite number. */
export function formatCount(n: number): string {
  return Number.isFinite(n) ? grouped.format(Math.round(n)) : "0";
}

const BYTE_UNITS = ["B", "KB", "MB", "GB", "TB", "PB"] as const;

/** A size in binary units with one decimal below 10 ("1.5 KB", "10 KB", "1023 B"). */
export function formatBytes(n: number): string {
  if (!Number.isFinite(n) || n <= 0) return "0 B";
  let value = n;
  let unit = 0;
  while (value >= 1024 && unit < BYTE_UNITS.length - 1) {
    value /= 1024;
    unit += 1;
  }
  if (unit === 0) return `${Math.round(value)} B`;
  return `${value < 10 ? value.toFixed(1) : Math.round(value)} ${BYTE_UNITS[unit]}`;
}

/** A change between two periods, for a badge. */
export interface Change {
  direction: "up" | "down" | "flat";
  label: string;
}

/** The change from `previous` to `current` in percent; null when both are 0. */
export function changeOf(current: number, previous: number): Change | null {
  if (current === 0 && previous === 0) return null;
  if (previous === 0) return { direction: "up", label: "new" };
  const percent = Math.round(((current - previous) / previous) * 100);
  if (percent === 0) return { direction: "flat", label: "0%" };
  const sign = percent > 0 ? "+" : "";
  return { direction: percent > 0 ? "up" : "down", label: `${sign}${formatCount(percent)}%` };
}

/** The sum of `value` over the last `n` entries of a list. */
export function sumLast<T>(list: readonly T[], n: number, value: (entry: T) => number): number {
  return list.slice(Math.max(0, list.length - n)).reduce((sum, entry) => sum + value(entry), 0);
}

const DAY_TEXT = /^\d{4}-\d{2}-\d{2}$/;

/** "2026-10-13" as "Oct 13" (in UTC); other text unchanged. */
export function dayLabel(day: string): string {
  if (!DAY_TEXT.test(day)) return day;
  const time = Date.parse(`${day}T00:00:00Z`);
  return Number.isNaN(time) ? day : shortDay.format(time);
}

/** A week by its first day. */
export const weekLabel = dayLabel;

/** An en-US month, day and year of a time text, or "–". */
export function dateLabel(text: string | null | undefined): string {
  const time = text ? Date.parse(text) : NaN;
  return Number.isNaN(time) ? "–" : shortDate.format(time);
}

/** How long ago a time was: "just now", "5 min ago", "yesterday", "Oct 13, 2026"… */
export function agoLabel(text: string | null | undefined, now: number = Date.now()): string {
  const time = text ? Date.parse(text) : NaN;
  if (Number.isNaN(time)) return "never";
  const seconds = Math.max(0, Math.floor((now - time) / 1000));
  if (seconds < 60) return "just now";
  if (seconds < 3600) return `${Math.floor(seconds / 60)} min ago`;
  if (seconds < 86400) return `${Math.floor(seconds / 3600)} h ago`;
  const days = Math.floor(seconds / 86400);
  if (days === 1) return "yesterday";
  if (days < 30) return `${days} days ago`;
  return shortDate.format(time);
}

/** The top of a chart's scale: the smallest 1, 2, 5 or 10 × 10^k at least `n`. */
export function niceMax(n: number): number {
  if (!Number.isFinite(n) || n <= 1) return 1;
  const power = 10 ** Math.floor(Math.log10(n));
  for (const step of [1, 2, 5, 10]) {
    if (step * power >= n) return step * power;
  }
  return 10 * power;
}

/** A fraction as a percentage: "0%", "<0.1%", "4.5%", "45%"; "–" when unknown. */
export function formatShare(fraction: number | null | undefined): string {
  if (fraction === null || fraction === undefined || !Number.isFinite(fraction)) return "–";
  const percent = fraction * 100;
  if (percent === 0) return "0%";
  if (percent < 0.1) return "<0.1%";
  if (percent < 10) return `${oneDecimal.format(percent)}%`;
  return `${formatCount(percent)}%`;
}

/** n as a share of total, or null without a total. */
export function shareOf(n: number, total: number): number | null {
  return total > 0 ? n / total : null;
}

/** A duration in seconds: "45 s", "12 min", "1 h 1 min", "1 d 1 h". */
export function durationLabel(seconds: number): string {
  const total = Math.max(0, Math.floor(Number.isFinite(seconds) ? seconds : 0));
  if (total < 60) return `${total} s`;
  const minutes = Math.floor(total / 60);
  if (minutes < 60) return `${minutes} min`;
  const hours = Math.floor(minutes / 60);
  if (hours < 24) return minutes % 60 === 0 ? `${hours} h` : `${hours} h ${minutes % 60} min`;
  const days = Math.floor(hours / 24);
  return hours % 24 === 0 ? `${days} d` : `${days} d ${hours % 24} h`;
}

function labelFrom(labels: Record<string, string>): (key: string) => string {
  return (key) => (Object.hasOwn(labels, key) ? (labels[key] ?? key) : key);
}

/** The name of a client platform. */
export const platformLabel = labelFrom({
  web: "Web",
  ios: "iOS app",
  android: "Android app",
  mac: "Mac app",
  other: "Other",
});

/** The name of a sign-in method. */
export const signInLabel = labelFrom({
  credential: "Email and password",
  google: "Google",
  apple: "Apple",
});

/** The name of a sign-up funnel step. */
export const funnelLabel = labelFrom({
  signedUp: "Signed up",
  verified: "Verified email",
  handle: "Has a username",
  page: "Made a page",
  active7: "Active 7+ days after sign-up",
  active30: "Active 30+ days after sign-up",
});

/** The name of a feature whose use is counted. */
export const featureLabel = labelFrom({
  shareLinks: "Share links",
  sharing: "Invites and members",
  comments: "Comments",
  suggestions: "Suggestions",
  connections: "Connections",
  sections: "Sidebar sections",
  favorites: "Favorites",
  media: "Media uploads",
  mcp: "MCP (AI clients)",
  semantic: "Search by meaning (pages embedded)",
  web: "Web",
  mobile: "Mobile app (iOS, Android)",
  mac: "Mac app",
});

/** A client as platform and version: "iOS app · 1.2". */
export function clientLabel(platform: string, version: string | null | undefined): string {
  return version ? `${platformLabel(platform)} · ${version}` : platformLabel(platform);
}
