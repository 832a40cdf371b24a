import { useState } from "react";
import type { AdminOverview, DailyEntry } from "./adminTypes";
import { BarList, Counters, DayChart, KpiTile, Panel } from "./charts";
import { agoLabel, formatBytes, formatCount, platformLabel, signInLabel, sumLast } from "./format";

const CHARTS: readonly [string, keyof Omit<DailyEntry, "day">, boolean][] = [
  ["Sign-ups", "signups", false],
  ["Active users", "activeUsers", false],
  ["Pages created", "pagesCreated", false],
  ["Uploads", "uploads", false],
  ["Uploaded bytes", "uploadBytes", true],
  ["MCP writes", "mcpCalls", false],
];

/** Headline tiles, daily charts, breakdowns and counters of the overview answer. */
export function OverviewSection({ overview, wide }: { overview: AdminOverview; wide: boolean }) {
  const [span, setSpan] = useState<30 | 90>(30);
  const { users, activity, pages, docs, versions, media, semantic, sharing, mcp } = overview.totals;
  const daily = overview.daily.slice(-span);
  const days = daily.map((entry) => entry.day);
  const columns = wide ? "grid-cols-2" : "grid-cols-1";
  const count = formatCount;

  return (
    <div id="admin-overview" className="flex flex-col gap-4">
      <div className="grid grid-cols-[repeat(auto-fill,minmax(160px,1fr))] gap-3">
        <KpiTile
          label="Users"
          value={count(users.total)}
          current={users.new30d}
          previous={users.newPrev30d}
          sub={`${count(users.new30d)} new in 30 days`}
        />
        <KpiTile
          label="Daily active"
          value={count(activity.dau)}
          current={activity.dau}
          previous={activity.dauPrev}
          sub="vs the day before"
        />
        <KpiTile
          label="Weekly active"
          value={count(activity.wau)}
          current={activity.wau}
          previous={activity.wauPrev}
          sub="vs the week before"
        />
        <KpiTile
          label="Monthly active"
          value={count(activity.mau)}
          current={activity.mau}
          previous={activity.mauPrev}
          sub="vs the 30 days before"
        />
        <KpiTile
          label="Pages"
          value={count(pages.total)}
          current={pages.new30d}
          previous={pages.newPrev30d}
          sub={`${count(pages.new30d)} new in 30 days`}
        />
        <KpiTile
          label="Storage"
          value={formatBytes(docs.bytes + media.bytes + versions.bytes)}
          current={media.bytes30d}
          previous={media.bytesPrev30d}
          sub={`${formatBytes(media.bytes30d)} media in 30 days`}
        />
        <KpiTile
          label="MCP writes, 30 days"
          value={count(mcp.calls30d)}
          current={mcp.calls30d}
          previous={mcp.callsPrev30d}
          sub="vs the 30 days before"
        />
      </div>

      <div className="flex items-center justify-between">
        <h2 className="text-lg font-semibold text-foreground">Per day (UTC)</h2>
        <label className="flex items-center gap-2 text-sm text-muted-foreground">
          Days
          <select
            value={span}
            onChange={(event) => setSpan(Number(event.target.value) === 90 ? 90 : 30)}
            className="rounded border border-input bg-background px-1 py-0.5 text-foreground"
          >
            <option value={30}>30 days</option>
            <option value={90}>90 days</option>
          </select>
        </label>
      </div>
      <div className={`grid gap-3 ${columns}`}>
        {CHARTS.map(([title, key, bytes]) => (
          <Panel key={key} title={title}>
            <DayChart
              days={days}
              values={daily.map((entry) => entry[key])}
              format={bytes ? formatBytes : formatCount}
            />
          </Panel>
        ))}
      </div>

      <div className={`grid gap-3 ${columns}`}>
        <Panel title="Platforms, users active in 30 days">
          <BarList
            rows={[...overview.splits.platforms]
              .sort((a, b) => b.users - a.users)
              .map((row) => ({
                key: row.key,
                label: platformLabel(row.key),
                value: row.users,
                text: `${count(row.users)} users`,
              }))}
          />
        </Panel>
        <Panel title="Sign-in methods">
          <BarList
            rows={[...overview.splits.signIn]
              .sort((a, b) => b.users - a.users)
              .map((row) => ({
                key: row.key,
                label: signInLabel(row.key),
                value: row.users,
                text: `${count(row.users)} users`,
              }))}
          />
        </Panel>
        <Panel title="Media by kind">
          <BarList
            rows={[...overview.splits.mediaKinds]
              .sort((a, b) => b.bytes - a.bytes)
              .map((row) => ({
                key: row.key,
                label: row.key,
                value: row.bytes,
                text: `${formatBytes(row.bytes)} · ${count(row.items)} files`,
              }))}
            empty="No media yet."
          />
        </Panel>
        <Panel title="MCP writes by tool, 30 days">
          <BarList
            rows={overview.splits.mcpTools.map((row) => ({
              key: row.key,
              label: row.key,
              value: row.items,
              text: count(row.items),
            }))}
            empty="No MCP writes in 30 days."
          />
        </Panel>
      </div>

      <div className={`grid gap-3 ${columns}`}>
        <Panel title="Users and activity">
          <Counters
            rows={[
              ["Users", count(users.total)],
              ["Verified email", count(users.verified)],
              ["With a username", count(users.withHandle)],
              ["Suspended", count(users.suspended)],
              ["Last write", agoLabel(activity.lastWriteAt)],
            ]}
          />
        </Panel>
        <Panel title="Content">
          <Counters
            rows={[
              ["Pages (live / in the Trash)", `${count(pages.live)} / ${count(pages.trashed)}`],
              ["Docs", `${count(docs.total)} · ${formatBytes(docs.bytes)}`],
              ["Page versions", `${count(versions.total)} · ${formatBytes(versions.bytes)}`],
              ["Sections", count(overview.totals.sections)],
              ["Media files", `${count(media.total)} · ${formatBytes(media.bytes)}`],
              [
                "Search by meaning",
                `${count(semantic.pagesEmbedded)} pages · ${count(semantic.chunks)} chunks`,
              ],
            ]}
          />
        </Panel>
        <Panel title="Sharing and people">
          <Counters
            rows={[
              [
                "Share links (active / turned off)",
                `${count(sharing.shareLinksActive)} / ${count(sharing.shareLinksDisabled)}`,
              ],
              [
                "Memberships (active / pending)",
                `${count(sharing.memberships)} / ${count(sharing.membershipsPending)}`,
              ],
              [
                "Comments",
                `${count(sharing.comments)} in ${count(sharing.commentThreads)} threads`,
              ],
              [
                "Suggestions (open)",
                `${count(sharing.suggestions)} (${count(sharing.suggestionsOpen)})`,
              ],
              ["Connections", count(sharing.connections)],
              ["Notifications", count(sharing.notifications)],
              ["Pending access requests", count(sharing.accessRequestsPending)],
              ["Open reports", count(sharing.reportsOpen)],
              ["Blocks", count(sharing.blocks)],
            ]}
          />
        </Panel>
        <Panel title="MCP">
          <Counters
            rows={[
              ["OAuth clients", count(mcp.clients)],
              ["Consents", count(mcp.consents)],
              ["Users with writes, 30 days", count(mcp.users30d)],
              ["Writes, 30 days", count(mcp.calls30d)],
              ["Writes, all time", count(mcp.callsTotal)],
              [
                "Writes in the last 7 days",
                count(sumLast(overview.daily, 7, (entry) => entry.mcpCalls)),
              ],
            ]}
          />
        </Panel>
      </div>
    </div>
  );
}
