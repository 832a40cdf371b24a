// Bundles the server (and whatever it imports from the web client) into dist/server.mjs.
import { build } from "esbuild";
import { serverBundleOptions } from "./bundleOptions.mjs";

await build({ ...serverBundleOptions("dist/server.mjs"), sourcemap: true, logLevel: "warning" });
