/** The release this server belongs to; clients read it from the app configuration. */
export const SERVER_VERSION = "0.1.28";
