// The product's one version lives in the root package.json; the desktop host and the server read
// the same field, so every About and every export names the same release.
import { version } from "../../package.json";

/** The version of this release, such as "0.1.28". */
export const APP_VERSION: string = version;
