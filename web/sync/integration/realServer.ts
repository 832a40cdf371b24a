import { spawn, type ChildProcess } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { build } from "esbuild";
import { serverBundleOptions } from "../../../server/bundleOptions.mjs";

const ROOT = fileURLToPath(new URL("../../..", import.meta.url));
// Under the server package so the bundle's npm imports resolve as they do for the server itself.
const BUNDLE = path.join(
  ROOT,
  "server",
  "node_modules",
  ".cache",
  "pagewell-sync-it",
  "server.mjs",
);
// Far beyond a start on an idle machine: one busy with other builds and tests can take many seconds.
const START_DEADLINE_MS = 60_000;

let bundled: Promise<void> | null = null;

/** Bundles the server from its sources once per test process. */
function bundleServer(): Promise<void> {
  bundled ??= build({ ...serverBundleOptions(BUNDLE), logLevel: "error" }).then(() => undefined);
  return bundled;
}

async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once("error", reject);
    probe.listen(0, "127.0.0.1", () => {
      const { port } = probe.address() as net.AddressInfo;
      probe.close(() => resolve(port));
    });
  });
}

/** The real server running as a child process on a loopback port. */
export interface RealServer {
  url: string;
  dataDir: string;
  /** Kills the process at once, as a crash would. */
  kill(): Promise<void>;
  /** Starts the process again on the same port and data. */
  restart(): Promise<void>;
  stop(): Promise<void>;
}

async function waitUntilServing(url: string, child: ChildProcess): Promise<void> {
  const deadline = Date.now() + START_DEADLINE_MS;
  while (Date.now() < deadline) {
    if (child.exitCode !== null) throw new Error(`server exited with ${child.exitCode}`);
    try {
      if ((await fetch(`${url}/api/app-config`)).ok) return;
    } catch {
      // not listening yet
    }
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`server did not answer at ${url} within ${START_DEADLINE_MS} ms`);
}

/** Starts the server with a data folder of its own, and any further settings given. */
export async function startRealServer(settings: Record<string, string> = {}): Promise<RealServer> {
  await bundleServer();
  const port = await freePort();
  const root = fs.mkdtempSync(path.join(os.tmpdir(), "pagewell-sync-it-"));
  const dataDir = path.join(root, "data");
  const webDist = path.join(root, "web-dist");
  fs.mkdirSync(webDist, { recursive: true });
  fs.writeFileSync(path.join(webDist, "index.html"), "<!doctype html><title>Pagewell</title>");
  const url = `http://127.0.0.1:${port}`;
  let child: ChildProcess | null = null;

  const launch = async () => {
    const started = spawn(process.execPath, [BUNDLE], {
      env: {
        ...process.env,
        PAGEWELL_PORT: String(port),
        PAGEWELL_HOST: "127.0.0.1",
        PAGEWELL_DATA_DIR: dataDir,
        PAGEWELL_WEB_DIST: webDist,
        PAGEWELL_LOG_LEVEL: "error",
        PAGEWELL_AUTH_RATE_MAX: "1000",
        ...settings,
      },
      stdio: ["ignore", "ignore", "inherit"],
    });
    child = started;
    try {
      await waitUntilServing(url, started);
    } catch (error) {
      started.kill("SIGKILL");
      throw error;
    }
  };
  const halt = async (signal: NodeJS.Signals) => {
    const running = child;
    child = null;
    if (!running || running.exitCode !== null) return;
    const exited = new Promise((r) => running.once("exit", r));
    running.kill(signal);
    await Promise.race([exited, new Promise((r) => setTimeout(r, 5000))]);
    if (running.exitCode === null && running.signalCode === null) running.kill("SIGKILL");
  };

  await launch();
  return {
    url,
    dataDir,
    kill: () => halt("SIGKILL"),
    restart: launch,
    async stop() {
      await halt("SIGTERM");
      fs.rmSync(root, { recursive: true, force: true });
    },
  };
}

let accounts = 0;

/** A signed-up user: the bearer token of its first session, its id and how to sign in again. */
export interface Account {
  token: string;
  userId: string;
  email: string;
  password: string;
}

/** Posts JSON to the server. */
export function postJson(
  server: Pick<RealServer, "url">,
  path: string,
  body: unknown,
  headers: Record<string, string> = {},
): Promise<Response> {
  return fetch(server.url + path, {
    method: "POST",
    headers: { "content-type": "application/json", ...headers },
    body: JSON.stringify(body),
  });
}

/** The link in the newest mail to an address whose subject matches, from the server's outbox. */
export function mailedLink(server: RealServer, to: string, subject: RegExp): URL {
  const outbox = path.join(server.dataDir, "outbox");
  const mail = fs
    .readdirSync(outbox)
    .sort()
    .map(
      (name) =>
        JSON.parse(fs.readFileSync(path.join(outbox, name), "utf8")) as {
          to: string;
          subject: string;
          text: string;
        },
    )
    .filter((m) => m.to === to && subject.test(m.subject))
    .at(-1);
  return new URL(/https?:\/\/\S+/.exec(mail?.text ?? "")?.[0] ?? "");
}

/** Signs in once more: a new session with its own bearer token. */
export async function signIn(server: RealServer, email: string, password: string): Promise<string> {
  const answer = await postJson(server, "/api/auth/sign-in/email", { email, password });
  const token = answer.headers.get("set-auth-token");
  if (!answer.ok || !token) throw new Error(`sign-in failed: ${answer.status}`);
  return token;
}

/** Signs a new user up, verifies the mailed link and signs in. */
export async function signUpUser(server: RealServer): Promise<Account> {
  accounts += 1;
  const email = `sync${accounts}-${Date.now()}@example.com`;
  const password = "correct horse battery";
  const up = await postJson(server, "/api/auth/sign-up/email", {
    email,
    password,
    name: "Sync Tester",
    handle: `sync-${accounts}-${Date.now().toString(36)}`,
    callbackURL: "/verify-email",
  });
  if (!up.ok) throw new Error(`sign-up failed: ${up.status} ${await up.text()}`);
  const link = mailedLink(server, email, /Verify/);
  await fetch(
    `${server.url}/api/auth/verify-email?token=${encodeURIComponent(link.searchParams.get("token") ?? "")}`,
    {
      redirect: "manual",
    },
  );
  const token = await signIn(server, email, password);
  const session = await fetch(`${server.url}/api/auth/get-session`, {
    headers: { authorization: `Bearer ${token}` },
  });
  const { user } = (await session.json()) as { user: { id: string } };
  return { token, userId: user.id, email, password };
}

/** Ends a session on the server, so its token is refused from now on. */
export async function signOut(server: RealServer, token: string): Promise<void> {
  await postJson(server, "/api/auth/sign-out", {}, { authorization: `Bearer ${token}` });
}
