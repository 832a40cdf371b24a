import { useEffect, useState } from "react";
import { useFeedback } from "../../ui/feedback/FeedbackProvider";
import { formatBytes } from "../../search/meaning/modelBytes";
import { modelInfoFromServer, type ModelInfo } from "../../search/meaning/modelInfo";
import {
  cancelOfflineModelDownload,
  downloadOfflineModel,
  removeOfflineModel,
  useModelStatus,
  useOfflineModelSha,
} from "../../search/meaning/offlineModel";
import { offeredEmbeddingModel } from "../../search/meaning/offeredModel";
import { useWorkspace } from "../../workspace/workspaceContext";
import { Row, SettingsButton } from "../kit/SettingsKit";
import { NOT_OFFERED } from "./SemanticSearchRow";

/** The server's model record: unknown while asked, null when it offers none. */
function useServerModel(): ModelInfo | null | undefined {
  const { transport } = useWorkspace();
  const [model, setModel] = useState<ModelInfo | null | undefined>(undefined);
  useEffect(() => {
    let live = true;
    offeredEmbeddingModel(transport)
      .then((record) => live && setModel(modelInfoFromServer(record)))
      .catch(() => live && setModel(null));
    return () => {
      live = false;
    };
  }, [transport]);
  return model;
}

/** Whether the browser asks sites to save data (the Network Information API's flag). */
function dataSaverOn(): boolean {
  const connection = (navigator as Navigator & { connection?: { saveData?: boolean } }).connection;
  return connection?.saveData === true;
}

function Bar({ share }: { share: number }) {
  return (
    <span className="mt-1.5 block h-1 w-full overflow-hidden rounded bg-muted">
      <span
        className="block h-full bg-primary"
        style={{ width: `${Math.max(4, Math.min(100, share * 100))}%` }}
      />
    </span>
  );
}

/** Keeps the search model on this device so that search by meaning works offline. */
export function OfflineModelRow() {
  const status = useModelStatus();
  const sha = useOfflineModelSha();
  const model = useServerModel();
  const { confirm, toast } = useFeedback();
  const size = model?.size ? formatBytes(model.size) : "about 310 MB";

  const download = () => {
    if (!model) return;
    downloadOfflineModel(model).catch((error: unknown) =>
      toast(error instanceof Error && error.message ? error.message : "The download failed"),
    );
  };
  const remove = async () => {
    const sure = await confirm({
      title: "Remove the offline search model?",
      body: `Search by meaning then uses the server. You can download it again (${size}).`,
      confirmLabel: "Remove",
      destructive: true,
    });
    if (sure) await removeOfflineModel();
  };

  let line: string;
  let note: string | null = null;
  let bar: number | null = null;
  let controls = null;
  if (status.state === "downloading") {
    line =
      status.total > 0
        ? `Downloading… ${formatBytes(status.received)} of ${formatBytes(status.total)}`
        : `Downloading… ${formatBytes(status.received)}`;
    bar = status.total > 0 ? status.received / status.total : 0;
    controls = <SettingsButton label="Cancel" onPress={cancelOfflineModelDownload} />;
  } else if (status.state === "verifying") {
    line = "Checking the file…";
    bar = 1;
    controls = <SettingsButton label="Cancel" disabled onPress={cancelOfflineModelDownload} />;
  } else if (status.state === "ready") {
    const newer = model && model.sha256 !== sha;
    line = newer
      ? `A new version of the model is available (${size}). Until you download it, search by meaning uses the server.`
      : "Ready. Search by meaning works offline on this device.";
    controls = (
      <>
        {newer && <SettingsButton label="Download" onPress={download} />}
        <SettingsButton label="Remove" variant="danger" onPress={() => void remove()} />
      </>
    );
  } else if (status.state === "error") {
    line = `The download failed: ${status.message}`;
    if (model) controls = <SettingsButton label="Try again" onPress={download} />;
  } else if (model === null) {
    line = NOT_OFFERED;
  } else {
    line = `One download of ${size}. Search by meaning uses the server until then.`;
    if (dataSaverOn()) note = "Data Saver is on in this browser.";
    if (model) controls = <SettingsButton label="Download" onPress={download} />;
  }

  return (
    <Row
      id="offline-model"
      description={
        <>
          <span className="block">
            Search by meaning without a connection: the model runs on this device.
          </span>
          <span className="block">{line}</span>
          {note && <span className="block">{note}</span>}
          {bar !== null && <Bar share={bar} />}
        </>
      }
    >
      {controls}
    </Row>
  );
}
