import { defineConfig } from "vitest/config";
import { fileURLToPath } from "node:url";
import autoprefixer from "autoprefixer";
import tailwindcss from "tailwindcss";
import { htmlPagesPlugin } from "./shell/build/htmlPagesPlugin";
import { uiDataPlugin } from "./ui/build/uiDataPlugin";
import { tailwindConfig } from "./ui/styles/tailwindConfig";

const webRoot = fileURLToPath(new URL(".", import.meta.url));

export default defineConfig({
  root: webRoot,
  // Absolute asset URLs: a deep link such as /p/<id> answers index.html, whose assets must not resolve under /p/.
  base: "/",
  esbuild: { jsx: "automatic" },
  // The emoji table and the Arabic font chunks are built from npm data packages at build time; the
  // account and static screens also get HTML pages of their own for the desktop host's file lookup.
  plugins: [uiDataPlugin(), htmlPagesPlugin()],
  css: { postcss: { plugins: [tailwindcss(tailwindConfig), autoprefixer()] } },
  build: {
    outDir: fileURLToPath(new URL("../web-dist", import.meta.url)),
    emptyOutDir: true,
    target: "es2022",
    sourcemap: false,
  },
  test: {
    environment: "jsdom",
    // A test ends when its work does; the bound only catches a hang, and a busy machine with two
    // cores runs many times slower than a quiet one.
    testTimeout: 30_000,
    hookTimeout: 30_000,
    setupFiles: ["./test-support/stateWaits.ts"],
    include: ["**/*.test.{ts,tsx}"],
    exclude: ["node_modules/**"],
  },
});
