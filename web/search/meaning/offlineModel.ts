import { useSyncExternalStore } from "react";
import type { ModelInfo } from "./modelInfo";
import type { ModelStorage } from "./modelStorage";
import { QueryEmbedder, StatusHolder, type ModelStatus } from "./queryEmbedder";

/** The local-storage key of the model the user chose to keep on this device. */
export const OFFLINE_MODEL_SHA_KEY = "pgw:offline-model-sha";
/** What `offlineModelSha` answers when no model was chosen. */
export const OFFLINE_MODEL_UNAVAILABLE = null;

let storage: Promise<ModelStorage | null> | null = null;

/** This device's query embedder; the runner's code is fetched only when the first query needs it. */
export const queryEmbedder = new QueryEmbedder({
  storage: () =>
    (storage ??= import("./modelStorage")
      .then((module) => module.browserModelStorage())
      .catch(() => null)),
  fetch: (url, init) => fetch(url, init),
  local: window.localStorage,
  loadRunner: async (model) => (await import("./wllamaRunner")).loadWllamaRunner(model),
  persist: async () => navigator.storage?.persist?.(),
});

const chosenSha = new StatusHolder<string | null>(readChosenSha());
let running: { controller: AbortController; done: Promise<void> } | null = null;
let restored: Promise<void> | null = null;

function readChosenSha(): string | null {
  try {
    return window.localStorage.getItem(OFFLINE_MODEL_SHA_KEY) || OFFLINE_MODEL_UNAVAILABLE;
  } catch {
    return OFFLINE_MODEL_UNAVAILABLE;
  }
}

function setChosenSha(sha: string | null): void {
  if (sha) window.localStorage.setItem(OFFLINE_MODEL_SHA_KEY, sha);
  else window.localStorage.removeItem(OFFLINE_MODEL_SHA_KEY);
  chosenSha.set(sha);
}

/** Restores a model kept on this device; runs once per window. */
export function restoreOfflineModel(): Promise<void> {
  restored ??= queryEmbedder.restore().catch(() => {});
  return restored;
}

/** The sha256 of the model the user chose to keep offline, or null. */
export function offlineModelSha(): string | null {
  return chosenSha.get();
}

export function useOfflineModelSha(): string | null {
  return useSyncExternalStore(
    (listener) => chosenSha.subscribe(listener),
    () => chosenSha.get(),
  );
}

export function useModelStatus(): ModelStatus {
  return useSyncExternalStore(
    (listener) => queryEmbedder.subscribe(listener),
    () => queryEmbedder.status(),
  );
}

/** Keeps the model on this device; a cancel ends quietly, any other failure is passed on. */
export async function downloadOfflineModel(info: ModelInfo): Promise<void> {
  const previous = running;
  previous?.controller.abort();
  const controller = new AbortController();
  const work = (async () => {
    // An aborted download is still winding down; the new one starts once it has.
    await previous?.done;
    await restoreOfflineModel();
    if (controller.signal.aborted) return;
    await queryEmbedder.download(info, controller.signal);
    setChosenSha(info.sha256);
  })();
  running = { controller, done: work.catch(() => {}) };
  try {
    await work;
  } catch (error) {
    if (!controller.signal.aborted) throw error;
  } finally {
    if (running?.controller === controller) running = null;
  }
}

export function cancelOfflineModelDownload(): void {
  running?.controller.abort();
}

export async function removeOfflineModel(): Promise<void> {
  const previous = running;
  previous?.controller.abort();
  setChosenSha(null);
  await previous?.done;
  await queryEmbedder.remove();
}
