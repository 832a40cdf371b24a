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
