import fs from "node:fs";
import { fileURLToPath } from "node:url";
import { build } from "esbuild";

const WEB = fileURLToPath(new URL("../../web/", import.meta.url));
const ASSETS = fileURLToPath(new URL("../../web-dist/assets/", import.meta.url));

/** The global under which the bundled device-model module is exposed in the page. */
export const OFFLINE_MODEL_GLOBAL = "pagewellOfflineModel";

const ENTRY = `
export { downloadOfflineModel, queryEmbedder } from "./search/meaning/offlineModel";
export { modelInfoFromServer } from "./search/meaning/modelInfo";
`;

/**
 * The device's model module as one ES module script that puts itself on `window`. Its runner
 * comes from the built client's own chunk, so the page loads the same code and WebAssembly
 * files the app would.
 */
export async function bundleOfflineModel(): Promise<string> {
  const runnerChunk = fs.readdirSync(ASSETS).find((name) => /^wllamaRunner-.*\.js$/.test(name));
  if (!runnerChunk) throw new Error("web-dist has no runner chunk: run the build first");
  const result = await build({
    stdin: { contents: ENTRY, resolveDir: WEB, loader: "ts" },
    bundle: true,
    write: false,
    format: "esm",
    platform: "browser",
    legalComments: "none",
    target: "es2022",
    plugins: [
      {
        name: "built-runner",
        setup(plugin) {
          plugin.onResolve({ filter: /\/wllamaRunner$/ }, () => ({
            path: `/assets/${runnerChunk}`,
            external: true,
          }));
        },
      },
    ],
  });
  const file = result.outputFiles[0];
  if (!file) throw new Error("bundling the model module produced no output");
  // The bundle ends in one export statement; hand its bindings to the page instead.
  return file.text.replace(
    /export\s*\{([^}]*)\};?\s*$/,
    (_, names: string) =>
      `window.${OFFLINE_MODEL_GLOBAL} = {${names.replace(/(\w+) as (\w+)/g, "$2: $1")}};`,
  );
}
