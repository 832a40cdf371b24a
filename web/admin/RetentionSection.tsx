import { fetchAdminRetention } from "./adminApi";
import { useAdminData } from "./adminStatus";
import { Panel, SectionBody, useChartColors } from "./charts";
import { formatCount, formatShare, weekLabel } from "./format";

const WEEKS = ["week1", "week2", "week4", "week8"] as const;

/** The share of each sign-up week's users who came back in later weeks. */
export function RetentionSection({ reload }: { reload: number }) {
  const retention = useAdminData((signal) => fetchAdminRetention(signal), [reload]);
  const colors = useChartColors();
  return (
    <Panel id="admin-retention" title="Retention by sign-up week (UTC)">
      <SectionBody state={retention}>
        {(data) =>
          data.cohorts.every((cohort) => cohort.size === 0) ? (
            <p className="text-sm text-muted-foreground">
              No sign-ups in the last {data.weeks} weeks.
            </p>
          ) : (
            <div className="flex flex-col gap-2 overflow-x-auto">
              <table className="w-full text-sm">
                <thead>
                  <tr className="text-xs text-muted-foreground">
                    {["Week of", "Users", "Week 1", "Week 2", "Week 4", "Week 8"].map((title) => (
                      <th key={title} className="px-1 py-1 text-left font-medium">
                        {title}
                      </th>
                    ))}
                  </tr>
                </thead>
                <tbody>
                  {data.cohorts.map((cohort) => (
                    <tr key={cohort.weekStart}>
                      <td className="px-1 py-0.5 text-muted-foreground">
                        {weekLabel(cohort.weekStart)}
                      </td>
                      <td className="px-1 py-0.5 tabular-nums text-foreground">
                        {formatCount(cohort.size)}
                      </td>
                      {WEEKS.map((week) => {
                        const share = cohort.size > 0 ? cohort[week] / cohort.size : null;
                        return (
                          <td
                            key={week}
                            className="relative px-1 py-0.5 tabular-nums text-foreground"
                          >
                            {share !== null && (
                              <span
                                aria-hidden
                                className="absolute inset-0.5 rounded"
                                style={{ background: colors.bar, opacity: 0.12 + 0.73 * share }}
                              />
                            )}
                            <span className="relative">{formatShare(share)}</span>
                          </td>
                        );
                      })}
                    </tr>
                  ))}
                </tbody>
              </table>
              <p className="text-xs text-muted-foreground">
                Share of each week&apos;s sign-ups active in week 1, 2, 4 and 8 after sign-up. Lower
                bounds: the server keeps only part of the activity history.
              </p>
            </div>
          )
        }
      </SectionBody>
    </Panel>
  );
}
