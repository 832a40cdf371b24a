import { useEffect, useState } from "react";
import { loadPage, navigate } from "../platform/location/location";
import { routeForReturnPath, safeReturnPath } from "../platform/location/returnPaths";
import { getServerUrl } from "../sync/serverSetting";
import { createAuthConfigReader, type AuthConfig, type SocialProvider } from "./authConfig";
import type { AuthError } from "../sync/session/authMessages";
import { IS_DESKTOP_ACCOUNT, authClient, setSignedIn } from "../sync/session/pageAccount";
import { classifySessionResponse } from "../sync/session/sessionRules";

/** The page's own origin in a browser; none in the desktop shell, whose pages mail links cannot reach. */
export function webOrigin(): string | null {
  return IS_DESKTOP_ACCOUNT ? null : window.location.origin;
}

/** Where the verification mail's link leads: the browser page, or the page that sends back to the app. */
export function verifyCallbackURL(): string {
  const origin = webOrigin();
  return origin === null ? "/verify-email?app=1" : `${origin}/verify-email`;
}

/** Where the reset mail's link leads. */
export function resetRedirectURL(): string {
  return `${webOrigin() ?? ""}/reset-password`;
}

/** Asks for the session and, when there is one, records the sign-in and moves on to `next`. */
export async function completeSignIn(next?: string | null): Promise<boolean> {
  let check;
  try {
    const { data, error } = await authClient().getSession();
    check = classifySessionResponse({ data, error: error ? { status: error.status } : null });
  } catch {
    return false;
  }
  if (check.kind !== "session") return false;
  setSignedIn(check.user);
  const safe = safeReturnPath(next);
  if (!IS_DESKTOP_ACCOUNT && safe !== null) {
    loadPage(safe);
  } else {
    const route = routeForReturnPath(safe);
    navigate(route.startsWith("/open-link") ? "/" : route, { replace: true });
  }
  return true;
}

let remembered: { email: string; password: string } | null = null;

function emailKey(email: string): string {
  return email.trim().toLowerCase();
}

/** Keeps a fresh sign-up's e-mail and password in memory, so "I verified my email" can sign in. */
export function rememberSignUp(email: string, password: string): void {
  remembered = { email: emailKey(email), password };
}

/** The remembered sign-up for an address, or null. */
export function pendingSignUp(email: string): { email: string; password: string } | null {
  return remembered && remembered.email === emailKey(email) ? remembered : null;
}

/** Drops the remembered password. */
export function forgetSignUp(): void {
  remembered = null;
}

const authConfig = createAuthConfigReader({ serverUrl: getServerUrl });

/** The server's sign-in options, fetched once per page load; a failure gives none and is retried. */
export function fetchAuthConfig(): Promise<AuthConfig> {
  return authConfig.read();
}

/** The sign-in options, or null until they are loaded. */
export function useAuthConfig(): AuthConfig | null {
  const [config, setConfig] = useState<AuthConfig | null>(authConfig.known);
  useEffect(() => {
    let live = true;
    void fetchAuthConfig().then((value) => {
      if (live) setConfig(value);
    });
    return () => {
      live = false;
    };
  }, []);
  return config;
}

/** Outcome of starting a provider sign-in. */
export type RedirectResult = { ok: true } | { ok: false; error?: AuthError };

/** Starts a sign-in with a provider; in a browser the provider's page takes over. */
export async function signInWithRedirect(
  provider: SocialProvider,
  next: string | null,
): Promise<RedirectResult> {
  const origin = webOrigin();
  const safe = safeReturnPath(next);
  const callback =
    origin === null
      ? "/"
      : `${origin}/sign-in?continue=1${safe ? `&next=${encodeURIComponent(safe)}` : ""}`;
  let error: AuthError | null;
  try {
    ({ error } = await authClient().signIn.social({
      provider,
      callbackURL: callback,
      newUserCallbackURL: callback,
      errorCallbackURL: `${origin ?? ""}/sign-in`,
    }));
  } catch {
    error = { status: 0 };
  }
  if (error) return { ok: false, error };
  if (origin !== null) return { ok: true };
  return (await completeSignIn(next)) ? { ok: true } : { ok: false };
}
