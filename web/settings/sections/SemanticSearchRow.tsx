import { useEffect, useState } from "react";
import { Switch } from "../../ui/kit/Switch";
import { setDevicePref, useDevicePref } from "../../ui/prefs/devicePrefs";
import { fetchServerFeatures } from "../../sync/serverFeatures";
import { OFFLINE_MODEL_RUNS } from "../window/deviceAbilities";
import { rowLabel, SETTINGS_ROWS } from "../window/settingsTable";
import { Row } from "../kit/SettingsKit";

/** Why search by meaning is off and cannot be turned on. */
export const NOT_OFFERED = "Search by meaning is not available on this server.";

/**
 * Whether the server offers search by meaning (it lists an embedding model); unknown until it
 * answers, and when it cannot be asked, as offline.
 */
function useMeaningOffered(): boolean | undefined {
  const [offered, setOffered] = useState<boolean | undefined>(undefined);
  useEffect(() => {
    let live = true;
    fetchServerFeatures().then(
      (features) => live && setOffered(features.embeddings),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, []);
  return offered;
}

/**
 * The search-by-meaning switch. On a server that offers no search by meaning it shows off and
 * cannot be turned on, whatever this device prefers, so it never claims what search will not do;
 * the preference itself is kept for a server that offers it. The offline model's row below says
 * why, where it is shown; otherwise this row does.
 */
export function SemanticSearchRow() {
  const wanted = useDevicePref("semanticSearch");
  const offered = useMeaningOffered();
  const unavailable = offered === false;
  const description = SETTINGS_ROWS.find((row) => row.id === "semantic-search")?.description;
  return (
    <Row
      id="semantic-search"
      description={
        unavailable && !OFFLINE_MODEL_RUNS ? (
          <>
            <span className="block">{description}</span>
            <span className="block">{NOT_OFFERED}</span>
          </>
        ) : undefined
      }
    >
      <Switch
        aria-label={rowLabel("semantic-search")}
        data-testid="switch-semantic-search"
        checked={wanted && !unavailable}
        disabled={unavailable}
        onCheckedChange={(value) => setDevicePref("semanticSearch", value)}
      />
    </Row>
  );
}
