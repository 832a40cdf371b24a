import { fetchAdminHealth } from "./adminApi";
import { useAdminData } from "./adminStatus";
import { BarList, Counters, DayChart, Panel, SectionBody } from "./charts";
import { agoLabel, clientLabel, durationLabel, formatBytes, formatCount } from "./format";

const started = new Intl.DateTimeFormat("en-US", {
  month: "short",
  day: "numeric",
  hour: "numeric",
  minute: "2-digit",
});

/** The server process, its database, its errors and its clients. */
export function HealthSection({ reload, wide }: { reload: number; wide: boolean }) {
  const health = useAdminData((signal) => fetchAdminHealth(signal), [reload]);
  return (
    <div id="admin-health" className="flex flex-col gap-3">
      <h2 className="text-lg font-semibold text-foreground">Server health</h2>
      <SectionBody state={health}>
        {(data) => {
          const days = data.growth.map((entry) => entry.day);
          const embedding = data.embeddings.enabled
            ? `${formatCount(data.embeddings.backlog)} pages${data.embeddings.oldestAt ? ` · oldest ${agoLabel(data.embeddings.oldestAt)}` : ""}`
            : "Search by meaning is off";
          return (
            <div className={`grid gap-3 ${wide ? "grid-cols-2" : "grid-cols-1"}`}>
              <Panel title="Process and database">
                <Counters
                  rows={[
                    ["API uptime", durationLabel(data.process.uptimeSeconds)],
                    ["Started", started.format(Date.parse(data.process.startedAt))],
                    ["Node", data.process.node],
                    ["Build commit", data.process.commit ?? "unknown"],
                    ["Database size", formatBytes(data.database.bytes)],
                    ["Tables", formatCount(data.database.tableCount)],
                    ["Embedding backlog", embedding],
                  ]}
                />
              </Panel>
              <Panel
                title="Errors"
                right={`since ${started.format(Date.parse(data.errors.since))}`}
              >
                <Counters
                  rows={[
                    [
                      "5xx, last hour / since start",
                      `${formatCount(data.errors.hour5xx)} / ${formatCount(data.errors.total5xx)}`,
                    ],
                    [
                      "4xx, last hour / since start",
                      `${formatCount(data.errors.hour4xx)} / ${formatCount(data.errors.total4xx)}`,
                    ],
                  ]}
                />
                {data.errors.groups.length === 0 ? (
                  <p className="text-sm text-muted-foreground">No errors since the API started.</p>
                ) : (
                  <ul className="flex flex-col gap-1 text-sm">
                    {data.errors.groups.slice(0, 12).map((group) => (
                      <li
                        key={group.group}
                        className={`flex justify-between ${group.total5xx > 0 ? "text-destructive" : "text-muted-foreground"}`}
                      >
                        <span>{group.group}</span>
                        <span className="tabular-nums">
                          5xx {formatCount(group.total5xx)} · 4xx {formatCount(group.total4xx)}
                        </span>
                      </li>
                    ))}
                  </ul>
                )}
              </Panel>
              <Panel title={`Largest tables (${data.database.tables.length})`}>
                <div className="overflow-x-auto">
                  <table className="w-full text-sm">
                    <thead>
                      <tr className="text-xs text-muted-foreground">
                        {["Table", "Total", "Data", "Indexes", "Rows (est.)"].map((title) => (
                          <th key={title} className="px-1 py-1 text-left font-medium">
                            {title}
                          </th>
                        ))}
                      </tr>
                    </thead>
                    <tbody className="tabular-nums">
                      {data.database.tables.map((table) => (
                        <tr key={table.name}>
                          <td className="px-1 text-foreground">{table.name}</td>
                          <td className="px-1 text-muted-foreground">
                            {formatBytes(table.totalBytes)}
                          </td>
                          <td className="px-1 text-muted-foreground">
                            {formatBytes(table.tableBytes)}
                          </td>
                          <td className="px-1 text-muted-foreground">
                            {formatBytes(table.indexBytes)}
                          </td>
                          <td className="px-1 text-muted-foreground">
                            {table.rowsEstimate === null ? "–" : formatCount(table.rowsEstimate)}
                          </td>
                        </tr>
                      ))}
                    </tbody>
                  </table>
                </div>
              </Panel>
              <Panel title="Client versions, sessions active in 30 days">
                <BarList
                  rows={data.clients.slice(0, 20).map((client) => ({
                    key: `${client.platform}\n${client.version ?? ""}`,
                    label: clientLabel(client.platform, client.version),
                    value: client.users,
                    text: `${formatCount(client.users)} users · ${formatCount(client.sessions)} sessions`,
                  }))}
                  empty="No sessions in 30 days."
                />
                <p className="text-xs text-muted-foreground">
                  The Android and Mac apps send no app version in their user agent.
                </p>
              </Panel>
              <Panel title="Media bytes added">
                <DayChart
                  days={days}
                  values={data.growth.map((entry) => entry.mediaBytes)}
                  format={formatBytes}
                />
              </Panel>
              <Panel title="Page version bytes added">
                <DayChart
                  days={days}
                  values={data.growth.map((entry) => entry.versionBytes)}
                  format={formatBytes}
                />
              </Panel>
              <Panel title="New docs">
                <DayChart days={days} values={data.growth.map((entry) => entry.newDocs)} />
              </Panel>
            </div>
          );
        }}
      </SectionBody>
    </div>
  );
}
