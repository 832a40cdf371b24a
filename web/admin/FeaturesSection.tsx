import { fetchAdminFeatures } from "./adminApi";
import { useAdminData } from "./adminStatus";
import { BarList, Panel, SectionBody } from "./charts";
import { featureLabel, formatCount, formatShare } from "./format";

/** How many users have used each feature. */
export function FeaturesSection({ reload }: { reload: number }) {
  const features = useAdminData((signal) => fetchAdminFeatures(signal), [reload]);
  const data = features.data;
  return (
    <Panel
      id="admin-features"
      title="Feature use"
      right={
        data
          ? `${formatCount(data.users)} users · ${formatCount(data.activeUsers)} active in 30 days`
          : undefined
      }
    >
      <SectionBody state={features}>
        {(loaded) =>
          loaded.users === 0 ? (
            <p className="text-sm text-muted-foreground">No users yet.</p>
          ) : (
            <div className="flex flex-col gap-3">
              <BarList
                rows={[...loaded.features]
                  .sort((a, b) => b.users - a.users)
                  .map((feature) => ({
                    key: feature.key,
                    label: featureLabel(feature.key),
                    value: feature.users,
                    text: `${formatCount(feature.users)} · ${formatShare(feature.ofAll)} of all · ${formatShare(feature.ofActive)} of active`,
                  }))}
              />
              <p className="text-xs text-muted-foreground">
                &ldquo;Of active&rdquo; counts users active in the last 30 days. Pages made by
                importing are not counted as feature use.
              </p>
            </div>
          )
        }
      </SectionBody>
    </Panel>
  );
}
