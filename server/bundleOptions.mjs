// How the server is bundled, shared by its build and by tests that bundle it from source: one
// ES module for Node, npm packages left external to load from node_modules at run time, except
// the editor's own "@lexical/" packages. Those are installed for the web client only, and the
// server reads and writes page content with the web client's editor nodes.
import path from "node:path";
import { fileURLToPath } from "node:url";

const SERVER_ROOT = path.dirname(fileURLToPath(import.meta.url));
const BUNDLED = /^@lexical\//;

/** Marks every bare import external but the bundled ones. */
const externalPackages = {
  name: "external-packages",
  setup(esbuild) {
    esbuild.onResolve({ filter: /^[^./]/ }, (args) =>
      BUNDLED.test(args.path) ? undefined : { path: args.path, external: true },
    );
  },
};

/** esbuild options that bundle the server's entry point into `outfile`. */
export function serverBundleOptions(outfile) {
  return {
    entryPoints: [path.join(SERVER_ROOT, "src", "main.ts")],
    outfile,
    bundle: true,
    platform: "node",
    target: "node20",
    format: "esm",
    plugins: [externalPackages],
  };
}
