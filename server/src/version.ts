// The product's one version lives in the root package.json; the desktop host and the web client
// read the same field.
import { version } from "../../package.json";

/** The release this server belongs to; clients read it from the app configuration. */
export const SERVER_VERSION: string = version;
