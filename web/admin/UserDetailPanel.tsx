import { X } from "lucide-react";
import { useEffect, useState } from "react";
import { Switch } from "../ui/kit/Switch";
import { useWindowWidth } from "../ui/metrics/windowQueries";
import { fetchAdminUser, NotAdminError, setAdminUserBeta } from "./adminApi";
import { useAdminData } from "./adminStatus";
import type { AdminUserDetail, BetaAnswer } from "./adminTypes";
import { Counters, Panel, useChartColors } from "./charts";
import {
  agoLabel,
  clientLabel,
  dateLabel,
  dayLabel,
  formatBytes,
  formatCount,
  signInLabel,
} from "./format";

const WIDE_FROM = 900;
const yesNo = (value: boolean) => (value ? "Yes" : "No");

function ActivityStrip({ activity }: { activity: AdminUserDetail["activity"] }) {
  const colors = useChartColors();
  const [hovered, setHovered] = useState<number | null>(null);
  const busiest = Math.max(0, ...activity.map((day) => day.events));
  const activeDays = activity.filter((day) => day.events > 0).length;
  const shown = hovered === null ? null : activity[hovered];
  return (
    <div className="flex flex-col gap-2">
      <div className="flex flex-wrap gap-[2px]">
        {activity.map((day, index) => (
          <span
            key={day.day}
            onMouseEnter={() => setHovered(index)}
            onMouseLeave={() => setHovered(null)}
            className="h-3 w-3 rounded-sm"
            style={
              day.events > 0
                ? {
                    background: colors.bar,
                    opacity: 0.35 + (0.65 * day.events) / Math.max(1, busiest),
                  }
                : { background: colors.track }
            }
          />
        ))}
      </div>
      <p className="text-xs text-muted-foreground">
        {shown
          ? `${dayLabel(shown.day)}: ${formatCount(shown.events)} events`
          : `Active on ${activeDays} of 90 days`}
      </p>
    </div>
  );
}

function BetaSwitch({ user }: { user: AdminUserDetail }) {
  const [state, setState] = useState<BetaAnswer>({
    admin: user.admin ?? false,
    betaTester: user.betaTester ?? false,
    beta: user.beta ?? false,
  });
  const [saving, setSaving] = useState(false);
  const [failed, setFailed] = useState(false);
  const change = (on: boolean) => {
    setSaving(true);
    setFailed(false);
    setAdminUserBeta(user.id, on).then(
      (answer) => {
        setState(answer);
        setSaving(false);
      },
      () => {
        setFailed(true);
        setSaving(false);
      },
    );
  };
  return (
    <div className="flex flex-col gap-1">
      <label className="flex items-center justify-between gap-3 text-sm">
        <span className="text-foreground">Beta features</span>
        <Switch
          checked={state.beta}
          disabled={state.admin || saving}
          onCheckedChange={change}
          aria-label="Beta features"
        />
      </label>
      {state.admin && (
        <p className="text-xs text-muted-foreground">Admins always get beta features.</p>
      )}
      {failed && <p className="text-xs text-destructive">Could not save. Try again.</p>}
    </div>
  );
}

function Detail({ user }: { user: AdminUserDetail }) {
  const c = user.counts;
  const n = (key: string) => formatCount(c[key] ?? 0);
  return (
    <div className="flex flex-col gap-3">
      <Panel title="Account">
        <Counters
          rows={[
            ["Email", user.email],
            ["Name", user.name || "–"],
            ["Username", user.handle ? `@${user.handle}` : "–"],
            ["Email verified", yesNo(user.emailVerified)],
            ["Suspended", yesNo(user.suspended)],
            ["Beta tester", yesNo(user.beta ?? false)],
            ["Signed up", dateLabel(user.signedUp)],
            ["Last active", agoLabel(user.lastActive)],
            ["Sign-in methods", user.providers.map(signInLabel).join(", ") || "–"],
          ]}
        />
        {user.betaTester !== undefined && <BetaSwitch user={user} />}
      </Panel>
      <Panel title="Activity, 90 days (UTC)">
        <ActivityStrip activity={user.activity} />
      </Panel>
      <Panel title="Content">
        <Counters
          rows={[
            ["Pages (live / in the Trash)", `${n("pagesLive")} / ${n("pagesTrashed")}`],
            ["Favorites", n("favorites")],
            ["Sections", n("sections")],
            ["Docs", `${n("docs")} · ${formatBytes(c.docBytes ?? 0)}`],
            ["Page versions", `${n("versions")} · ${formatBytes(c.versionBytes ?? 0)}`],
            ["Search by meaning", `${n("pagesEmbedded")} pages`],
            ...user.media.map((kind): [string, string] => [
              `Media: ${kind.kind}`,
              `${formatCount(kind.count)} · ${formatBytes(kind.bytes)}`,
            ]),
          ]}
        />
      </Panel>
      <Panel title="Sharing and people">
        <Counters
          rows={[
            [
              "Share links (active / turned off)",
              `${n("shareLinksActive")} / ${n("shareLinksDisabled")}`,
            ],
            ["Owner of shared pages", n("ownerOf")],
            ["Member of pages", n("memberOf")],
            ["Pending invites", n("invitesPending")],
            ["Comments", n("comments")],
            ["Suggestions", n("suggestions")],
            ["Connections", n("connections")],
            ["Unread notifications", n("notificationsUnread")],
          ]}
        />
      </Panel>
      <Panel title="MCP">
        <Counters
          rows={[
            ["OAuth clients", n("mcpClients")],
            ["Consents", n("mcpConsents")],
            ["Writes, 30 days", n("mcpWrites30d")],
            ["Writes, all time", n("mcpWritesTotal")],
          ]}
        />
      </Panel>
      <Panel
        title="Sessions"
        right={
          user.sessions.length < user.sessionsTotal
            ? `${user.sessions.length} of ${user.sessionsTotal}`
            : formatCount(user.sessionsTotal)
        }
      >
        {user.sessions.length === 0 ? (
          <p className="text-sm text-muted-foreground">No sessions.</p>
        ) : (
          <ul className="flex flex-col gap-3">
            {user.sessions.map((session, index) => (
              <li key={`${session.createdAt}-${index}`} className="flex flex-col text-sm">
                <span className="text-foreground">
                  {clientLabel(session.platform, session.version)} ·{" "}
                  {session.expired ? "expired" : "active"}
                </span>
                <span className="text-xs text-muted-foreground">
                  Started {dateLabel(session.createdAt)} · last seen {agoLabel(session.lastSeen)}
                </span>
                {session.userAgent && (
                  <span className="break-all text-xs text-muted-foreground">
                    {session.userAgent}
                  </span>
                )}
              </li>
            ))}
          </ul>
        )}
      </Panel>
    </div>
  );
}

/** One user's account, activity, counts and sessions over the dashboard. */
export function UserDetailPanel({ userId, onClose }: { userId: string; onClose: () => void }) {
  const wide = useWindowWidth() >= WIDE_FROM;
  const [attempt, setAttempt] = useState(0);
  const user = useAdminData((signal) => fetchAdminUser(userId, signal), [userId, attempt]);
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") onClose();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [onClose]);
  const current = user.data?.id === userId ? user.data : null;

  return (
    <div className="fixed inset-0 z-40 flex justify-end">
      {wide && (
        <button
          type="button"
          aria-label="Close"
          className="absolute inset-0 bg-black/40"
          onClick={onClose}
        />
      )}
      <aside
        role="dialog"
        aria-label={current?.email ?? "User"}
        className="relative flex h-full flex-col overflow-y-auto border-l border-border bg-background"
        style={{ width: wide ? 560 : "100%" }}
      >
        <header className="sticky top-0 z-10 flex items-center justify-between gap-2 border-b border-border bg-background px-4 py-3">
          <h2 className="truncate text-base font-semibold text-foreground">
            {current?.email ?? "User"}
          </h2>
          <button
            type="button"
            aria-label="Close user"
            onClick={onClose}
            className="rounded p-1 hover:bg-accent"
          >
            <X size={18} />
          </button>
        </header>
        <div className="p-4">
          {current ? (
            <Detail key={current.id} user={current} />
          ) : user.error ? (
            user.failure instanceof NotAdminError ? (
              <p className="text-sm text-muted-foreground">This user does not exist any more.</p>
            ) : (
              <div className="flex flex-col items-start gap-2">
                <p className="text-sm text-muted-foreground">Could not load this user.</p>
                <button
                  type="button"
                  onClick={() => setAttempt((n) => n + 1)}
                  className="rounded-md border border-border px-3 py-1 text-sm"
                >
                  Try again
                </button>
              </div>
            )
          ) : (
            <div
              className="h-24 animate-pulse rounded bg-muted"
              role="progressbar"
              aria-label="Loading"
            />
          )}
        </div>
      </aside>
    </div>
  );
}
