import { DESKTOP_APP_ORIGIN } from "../src/config.js";
import type { TestServer } from "./helpers.js";

/** An answer as the tests look at it. */
export interface Answer {
  status: number;
  body: any; // eslint-disable-line @typescript-eslint/no-explicit-any
  headers: Headers;
}

/**
 * A client of the server as the web client is one: in "browser" mode it keeps the session
 * cookie, in "desktop" mode it sends the bearer token the server handed out instead.
 */
export class TestClient {
  cookie: string | null = null;
  token: string | null = null;

  private readonly origin: string;

  /** Browsers send their page's origin and the desktop shell its app origin, as real clients do. */
  constructor(
    private readonly server: TestServer,
    readonly mode: "browser" | "desktop" = "browser",
    origin?: string,
  ) {
    this.origin = origin ?? (mode === "browser" ? server.url : DESKTOP_APP_ORIGIN);
  }

  async request(
    method: string,
    path: string,
    body?: unknown,
    headers: Record<string, string> = {},
  ): Promise<Answer> {
    const sent: Record<string, string> = {
      "content-type": "application/json",
      origin: this.origin,
    };
    if (this.mode === "browser" && this.cookie) sent.cookie = this.cookie;
    if (this.mode === "desktop" && this.token) sent.authorization = `Bearer ${this.token}`;
    Object.assign(sent, headers);
    const response = await fetch(this.server.url + path, {
      method,
      headers: sent,
      body: body === undefined ? undefined : JSON.stringify(body),
      redirect: "manual",
    });
    const cookies = response.headers.getSetCookie();
    const session = cookies.find((c) => c.startsWith("better-auth.session_token="));
    if (session) {
      const value = session.split(";")[0]!;
      this.cookie = value.endsWith("=") ? null : value;
    }
    const token = response.headers.get("set-auth-token");
    if (token) this.token = token;
    const text = await response.text();
    let parsed: unknown = null;
    try {
      parsed = text === "" ? null : JSON.parse(text);
    } catch {
      parsed = text;
    }
    return { status: response.status, body: parsed, headers: response.headers };
  }

  /** The credential this client would hand to the live socket. */
  liveHeaders(): Record<string, string> {
    return this.mode === "browser" && this.cookie ? { cookie: this.cookie } : {};
  }
}

/** Pulls the token out of the newest mail to an address. */
export function tokenFromMail(
  server: TestServer,
  to: string,
  subject: RegExp,
): { token: string; link: URL } {
  const mail = server
    .outbox()
    .filter((m) => m.to === to && subject.test(m.subject))
    .at(-1);
  if (!mail) throw new Error(`no mail to ${to} matching ${subject}`);
  const link = new URL(/https?:\/\/\S+/.exec(mail.text)![0]);
  return { token: link.searchParams.get("token")!, link };
}

let counter = 0;

/** Signs up, verifies through the mailed link and signs in: a ready user. */
export async function signedInUser(
  server: TestServer,
  mode: "browser" | "desktop" = "browser",
  name = "Ada",
): Promise<{ client: TestClient; userId: string; email: string; password: string }> {
  counter += 1;
  const email = `user${counter}-${Date.now()}@example.com`;
  const password = "correct horse battery";
  const client = new TestClient(server, mode);
  const up = await client.request("POST", "/api/auth/sign-up/email", {
    email,
    password,
    name,
    handle: `user-${counter}-${Date.now().toString(36)}`,
    callbackURL: "/verify-email",
  });
  if (up.status !== 200) throw new Error(`sign-up failed: ${JSON.stringify(up.body)}`);
  const { token } = tokenFromMail(server, email, /Verify/);
  await client.request("GET", `/api/auth/verify-email?token=${encodeURIComponent(token)}`);
  const signIn = await client.request("POST", "/api/auth/sign-in/email", { email, password });
  if (signIn.status !== 200) throw new Error(`sign-in failed: ${JSON.stringify(signIn.body)}`);
  const session = await client.request("GET", "/api/auth/get-session");
  return { client, userId: session.body.user.id as string, email, password };
}
