import type { BuildOptions } from "esbuild";

/** esbuild options that bundle the server's entry point into `outfile`. */
export function serverBundleOptions(outfile: string): BuildOptions;
