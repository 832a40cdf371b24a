import { fetchText } from "../sync/deadline";

/** Which sign-in providers the server offers. */
export interface AuthConfig {
  google: boolean;
  apple: boolean;
}

/** Both providers off. */
export const NO_SOCIAL: AuthConfig = Object.freeze({ google: false, apple: false });

/** Reads the server's sign-in options; only an exact true switches a provider on. */
export function parseAuthConfig(value: unknown): AuthConfig {
  if (typeof value !== "object" || value === null) return NO_SOCIAL;
  const record = value as Record<string, unknown>;
  return { google: record.google === true, apple: record.apple === true };
}

/** A provider a button can sign in with. */
export type SocialProvider = "apple" | "google";

/** The provider buttons to show: none in the desktop shell, which offers e-mail and password only. */
export function socialButtons(options: AuthConfig, desktop: boolean): SocialProvider[] {
  if (desktop) return [];
  const buttons: SocialProvider[] = [];
  if (options.apple) buttons.push("apple");
  if (options.google) buttons.push("google");
  return buttons;
}

/** Where the sign-in options come from: the server's address, and a fetch in place of the browser's. */
export interface AuthConfigSource {
  serverUrl: () => string;
  fetch?: typeof fetch;
}

/** The server's sign-in options, asked once and kept. */
export interface AuthConfigReader {
  /** The options; a failed or late answer gives none and is asked again next time. */
  read(): Promise<AuthConfig>;
  /** The options once an answer was read, else null. */
  known(): AuthConfig | null;
}

/**
 * Makes the reader of the sign-in options. The request is made before any workspace exists, so it
 * goes through the short plain request and its deadline rather than hanging the sign-in screen on a
 * server that never answers.
 */
export function createAuthConfigReader(source: AuthConfigSource): AuthConfigReader {
  let loaded: AuthConfig | null = null;
  let request: Promise<AuthConfig> | null = null;
  const ask = async (): Promise<AuthConfig> => {
    const { response, text } = await fetchText(
      `${source.serverUrl()}/api/auth-config`,
      { headers: { accept: "application/json" } },
      { fetch: source.fetch },
    );
    if (!response.ok) throw new Error(`HTTP ${response.status}`);
    loaded = parseAuthConfig(JSON.parse(text));
    return loaded;
  };
  return {
    read() {
      if (loaded) return Promise.resolve(loaded);
      request ??= ask()
        .catch(() => NO_SOCIAL)
        .finally(() => {
          request = null;
        });
      return request;
    },
    known: () => loaded,
  };
}
