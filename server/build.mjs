// Bundles the server (and whatever it imports from the web client) into dist/server.mjs.
import { copyFileSync } from "node:fs";
import { build } from "esbuild";
import { serverBundleOptions } from "./bundleOptions.mjs";

await build({ ...serverBundleOptions("dist/server.mjs"), sourcemap: true, logLevel: "warning" });

// The embedding worker is loaded by path next to the bundle, as it stands in the sources.
copyFileSync("src/embeddings/llamaWorker.mjs", "dist/llamaWorker.mjs");
