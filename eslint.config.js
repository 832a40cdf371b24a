import js from "@eslint/js";
import tseslint from "typescript-eslint";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";
import boundaries from "eslint-plugin-boundaries";
import { webLayerElements, webLayerPolicies } from "./eslint.layers.js";
import { reexportPlugin } from "./eslint.reexports.js";

export default tseslint.config(
  { ignores: ["**/node_modules/**", "build/**", "web-dist/**", "server/dist/**", "tests/host/**"] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ["web/**/*.{ts,tsx}"],
    languageOptions: { globals: globals.browser },
    plugins: { "react-hooks": reactHooks },
    rules: {
      "react-hooks/rules-of-hooks": "error",
      "react-hooks/exhaustive-deps": "warn",
    },
  },
  {
    // The files at web/'s root (the entry and the build's configuration) compose everything.
    files: ["web/*/**/*.{ts,tsx}"],
    plugins: { boundaries },
    settings: {
      "import/resolver": { typescript: { project: "web/tsconfig.json" } },
      "boundaries/elements": webLayerElements,
    },
    rules: {
      "boundaries/dependencies": ["error", { default: "disallow", policies: webLayerPolicies }],
    },
  },
  {
    files: ["server/**/*.{ts,mjs}", "e2e/**/*.ts", "scripts/**/*.mjs", "*.js"],
    languageOptions: { globals: globals.node },
  },
  {
    files: ["**/*.{ts,tsx}"],
    plugins: { pagewell: reexportPlugin },
    rules: { "pagewell/no-reexport": "error" },
  },
  {
    rules: {
      "@typescript-eslint/no-unused-vars": [
        "error",
        { argsIgnorePattern: "^_", varsIgnorePattern: "^_" },
      ],
    },
  },
);
