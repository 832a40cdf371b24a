// Bundles the server (and whatever it imports from the web client) into one ES module; npm
// packages stay external and load from node_modules at run time, except the editor's own
// "@lexical/" packages: they are installed for the web client only, and the server reads and
// writes page content with the web client's editor nodes.
import { build } from "esbuild";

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

await build({
  entryPoints: ["src/main.ts"],
  outfile: "dist/server.mjs",
  bundle: true,
  platform: "node",
  target: "node20",
  format: "esm",
  plugins: [externalPackages],
  sourcemap: true,
  logLevel: "warning",
});
