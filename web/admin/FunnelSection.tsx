import { useState } from "react";
import { fetchAdminFunnel } from "./adminApi";
import { useAdminData } from "./adminStatus";
import type { FunnelWindow } from "./adminTypes";
import { BarList, Panel, SectionBody } from "./charts";
import { formatCount, formatShare, funnelLabel } from "./format";

const WINDOWS: readonly [FunnelWindow, string][] = [
  ["all", "All time"],
  ["90", "90 days"],
  ["30", "30 days"],
];

/** How far the users who signed up in a window got. */
export function FunnelSection({ reload }: { reload: number }) {
  const [window, setWindow] = useState<FunnelWindow>("all");
  const funnel = useAdminData((signal) => fetchAdminFunnel(window, signal), [window, reload]);
  return (
    <Panel
      id="admin-funnel"
      title="Funnel"
      right={
        <label className="flex items-center gap-2">
          Sign-ups
          <select
            value={window}
            onChange={(event) => setWindow(event.target.value as FunnelWindow)}
            className="rounded border border-input bg-background px-1 py-0.5 text-foreground"
          >
            {WINDOWS.map(([key, label]) => (
              <option key={key} value={key}>
                {label}
              </option>
            ))}
          </select>
        </label>
      }
    >
      <SectionBody state={funnel}>
        {(data) =>
          (data.steps[0]?.users ?? 0) === 0 ? (
            <p className="text-sm text-muted-foreground">Nobody signed up in this time.</p>
          ) : (
            <div className="flex flex-col gap-3">
              <BarList
                rows={data.steps.map((step, index) => ({
                  key: step.key,
                  label: `${funnelLabel(step.key)} · ${formatCount(step.users)}`,
                  value: step.users,
                  text:
                    index === 0
                      ? "100%"
                      : `${formatShare(step.ofPrevious)} of step before · ${formatShare(step.ofFirst)}`,
                }))}
              />
              <p className="text-xs text-muted-foreground">
                Each step needs the steps before it. {formatCount(data.eligible7)} and{" "}
                {formatCount(data.eligible30)} users signed up 7 or more and 30 or more days ago:
                only they can reach the last two steps.
              </p>
            </div>
          )
        }
      </SectionBody>
    </Panel>
  );
}
