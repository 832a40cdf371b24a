import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { BrowserContext } from "playwright-core";
import { freshEmail, signIn, signUp } from "../account/accountPages.js";
import { linkFromMail, mailCount } from "../account/mailOutbox.js";
import { launchBrowser, type TestBrowser } from "../support/browser.js";
import { startServer, type RunningServer } from "../support/server.js";
import { signOutFromSidebar } from "../workspace/sidebarActions.js";

const PASSWORD = "correct horse battery";

/** Starts the server with a sign-in rate limit of its own; the rest of the environment is kept. */
async function serverWithRateLimit(max: number): Promise<RunningServer> {
  const before = process.env.PAGEWELL_AUTH_RATE_MAX;
  process.env.PAGEWELL_AUTH_RATE_MAX = String(max);
  try {
    return await startServer();
  } finally {
    if (before === undefined) delete process.env.PAGEWELL_AUTH_RATE_MAX;
    else process.env.PAGEWELL_AUTH_RATE_MAX = before;
  }
}

/** Signs up and opens the mailed link, so the account can sign in; the browser ends signed out. */
async function verifiedAccount(context: BrowserContext, server: RunningServer, tag: string) {
  const email = freshEmail(tag);
  const page = await context.newPage();
  await signUp(page, server.url, { name: `${tag} tester`, email, password: PASSWORD });
  await page.getByTestId("check-email-screen").waitFor();
  await page.goto((await linkFromMail(server.dataDir, email, /Verify/)).toString());
  await page.getByTestId("verify-email-done").waitFor();
  await page.close();
  // Opening the link signed this browser in; the tests start from a signed-out browser.
  await context.clearCookies();
  return email;
}

describe("accounts in Chromium against the real server", () => {
  let server: RunningServer;
  let browser: TestBrowser;
  beforeAll(async () => {
    [server, browser] = await Promise.all([serverWithRateLimit(1000), launchBrowser()]);
  });
  afterAll(async () => {
    await browser?.close();
    await server?.stop();
  });

  it("signs up, verifies from a second page, signs in on focus, stays signed in, and signing out wipes the device", async () => {
    const email = freshEmail("ann");
    const page = await browser.context.newPage();
    await signUp(page, server.url, { name: "Ann Lee", email, password: PASSWORD });
    await page.getByTestId("check-email-screen").waitFor();
    expect(await page.getByTestId("check-email-screen").textContent()).toContain(email);

    const mailPage = await browser.context.newPage();
    await mailPage.goto((await linkFromMail(server.dataDir, email, /Verify/)).toString());
    await mailPage.getByText("Email verified").waitFor();
    await mailPage.close();

    await page.bringToFront();
    await page.evaluate(() => window.dispatchEvent(new Event("focus")));
    await page.getByTestId("signed-in-shell").waitFor();
    await page.getByTestId("sidebar").waitFor();

    await page.reload();
    await page.getByTestId("signed-in-shell").waitFor();
    const userId = await page.evaluate(
      () => JSON.parse(localStorage.getItem("pagewell.cached-session") ?? "{}").userId as string,
    );
    expect(userId).toBeTruthy();

    const database = `pagewell-${userId}-docs`;
    await page.evaluate(async (name) => {
      const db = await new Promise<IDBDatabase>((resolve, reject) => {
        const open = indexedDB.open(name, 1);
        open.onupgradeneeded = () => open.result.createObjectStore("docs");
        open.onsuccess = () => resolve(open.result);
        open.onerror = () => reject(open.error);
      });
      await new Promise((resolve) => {
        const tx = db.transaction("docs", "readwrite");
        tx.objectStore("docs").put({ note: "kept offline" }, "page-1");
        tx.oncomplete = resolve;
      });
      db.close();
    }, database);

    await signOutFromSidebar(page);
    await page.getByTestId("sign-in-screen").waitFor();
    const left = await page.evaluate(async (name) => {
      const db = await new Promise<IDBDatabase>((resolve) => {
        const open = indexedDB.open(name, 1);
        open.onsuccess = () => resolve(open.result);
      });
      const count = await new Promise<number>((resolve) => {
        const request = db.transaction("docs").objectStore("docs").count();
        request.onsuccess = () => resolve(request.result);
      });
      db.close();
      return { count, cached: localStorage.getItem("pagewell.cached-session") };
    }, database);
    expect(left).toEqual({ count: 0, cached: null });

    await page.goto(`${server.url}/`);
    await page.getByTestId("sign-in-screen").waitFor();
  });

  it("returns to the page asked for after sign-in, the redirecting routes land where they should, and a new note opens", async () => {
    const email = await verifiedAccount(browser.context, server, "gus");
    const page = await browser.context.newPage();
    const id = "5B0F1F6E-1E7A-4D0E-9A51-0D6B1D1B2C3D";
    await page.goto(`${server.url}/p/${id}?comment=0123abcd`);
    await page.getByTestId("sign-in-screen").waitFor();
    await page.getByLabel("Email", { exact: true }).fill(email);
    await page.getByLabel("Password", { exact: true }).fill(PASSWORD);
    await page.getByTestId("sign-in-submit").click();
    await page.waitForURL(`${server.url}/p/${id}?comment=0123abcd`);
    await page.getByTestId("signed-in-shell").waitFor();

    for (const [from, to] of [
      ["/history/not-a-page", "/"],
      ["/ink/not-a-page", "/"],
      [`/history/${id}`, `/p/${id.toLowerCase()}`],
      ["/settings", "/"],
    ]) {
      await page.goto(server.url + from);
      await page.waitForURL(server.url + to);
    }
    await page.goto(`${server.url}/new`);
    await page.waitForURL(/\/p\/[0-9a-f-]{36}$/);
    await signOutFromSidebar(page);
    await page.getByTestId("sign-in-screen").waitFor();
  });

  it("says why a sign-in fails: wrong password, and an unverified address with a resend", async () => {
    const email = await verifiedAccount(browser.context, server, "bea");
    const page = await browser.context.newPage();
    await signIn(page, server.url, email, "not the password");
    await page.getByText("The email or password is not correct.").waitFor();

    const unverified = freshEmail("cy");
    await signUp(page, server.url, { name: "Cy", email: unverified, password: PASSWORD });
    await page.getByTestId("check-email-screen").waitFor();
    const sent = mailCount(server.dataDir, unverified);
    await signIn(page, server.url, unverified, PASSWORD);
    await page.getByText(`Verify your email first. We sent a link to ${unverified}`).waitFor();
    const resend = page.getByTestId("sign-in-resend");
    expect(await resend.textContent()).toBe("Send the link again");
    await resend.click();
    await page.getByText("Link sent. Check your inbox.").waitFor();
    expect(await resend.textContent()).toMatch(/^Send the link again in (60|59) s$/);
    expect(mailCount(server.dataDir, unverified)).toBe(sent + 1);

    await signIn(page, server.url, email, PASSWORD);
    await page.getByTestId("signed-in-shell").waitFor();
    await signOutFromSidebar(page);
    await page.getByTestId("sign-in-screen").waitFor();
  });

  it("shows a taken username under the field and keeps the form", async () => {
    const first = freshEmail("dee");
    const page = await browser.context.newPage();
    await signUp(page, server.url, {
      name: "Dee",
      email: first,
      password: PASSWORD,
      handle: "dee-taken",
    });
    await page.getByTestId("check-email-screen").waitFor();
    await signUp(page, server.url, {
      name: "Dee Two",
      email: freshEmail("dee2"),
      password: PASSWORD,
      handle: "dee-taken",
    });
    await page.getByTestId("sign-up-handle-status").getByText("That username is taken.").waitFor();
    expect(await page.getByLabel("Name", { exact: true }).inputValue()).toBe("Dee Two");
  });

  it("resets a forgotten password through the mailed link, within the length limits", async () => {
    const email = await verifiedAccount(browser.context, server, "eve");
    const page = await browser.context.newPage();
    await page.goto(`${server.url}/forgot-password?email=${encodeURIComponent(email)}`);
    await page.getByTestId("forgot-password-submit").click();
    await page.getByText("The link works for 1 hour.", { exact: false }).waitFor();

    await page.goto(
      (await linkFromMail(server.dataDir, email, /new Pagewell password/)).toString(),
    );
    await page.getByTestId("reset-password-screen").waitFor();
    const fill = async (password: string) => {
      await page.getByLabel("New password", { exact: true }).fill(password);
      await page.getByLabel("Confirm new password").fill(password);
      await page.getByTestId("reset-password-submit").click();
    };
    await fill("x".repeat(129));
    await page.getByText("Use at most 128 characters.").waitFor();
    await fill("y".repeat(128));
    await page.getByText("Password changed").waitFor();

    await signIn(page, server.url, email, PASSWORD);
    await page.getByText("The email or password is not correct.").waitFor();
    await signIn(page, server.url, email, "y".repeat(128));
    await page.getByTestId("signed-in-shell").waitFor();
    await signOutFromSidebar(page);
    await page.getByTestId("sign-in-screen").waitFor();
  });

  it("opens no link without a token: verification shows the expired view, reset the invalid view", async () => {
    const page = await browser.context.newPage();
    const authCalls: string[] = [];
    page.on("request", (request) => {
      if (new URL(request.url()).pathname.startsWith("/api/auth/")) authCalls.push(request.url());
    });
    await page.goto(`${server.url}/verify-email`);
    await page.getByTestId("verify-email-expired").waitFor();
    await page.goto(`${server.url}/reset-password?token=abc&error=INVALID_TOKEN`);
    await page.getByTestId("reset-password-invalid").waitFor();
    expect(authCalls).toEqual([]);
  });

  it("deletes the account from the signed-in app, and the address no longer signs in", async () => {
    const email = await verifiedAccount(browser.context, server, "fay");
    const page = await browser.context.newPage();
    await signIn(page, server.url, email, PASSWORD);
    await page.getByTestId("signed-in-shell").waitFor();
    await page.goto(`${server.url}/delete-account`);
    await page.getByTestId("delete-account").click();
    await page.getByTestId("delete-account-password").fill("wrong password");
    await page.getByTestId("delete-account-confirm").click();
    await page.getByText("The password is not correct.").waitFor();
    await page.getByTestId("delete-account-password").fill(PASSWORD);
    await page.getByTestId("delete-account-confirm").click();
    await page.getByTestId("sign-in-screen").waitFor();
    expect(await page.evaluate(() => localStorage.getItem("pagewell.cached-session"))).toBeNull();
    await signIn(page, server.url, email, PASSWORD);
    await page.getByText("The email or password is not correct.").waitFor();
  });
});

describe("a server that limits sign-in attempts", () => {
  let server: RunningServer;
  let browser: TestBrowser;
  beforeAll(async () => {
    [server, browser] = await Promise.all([serverWithRateLimit(2), launchBrowser()]);
  });
  afterAll(async () => {
    await browser?.close();
    await server?.stop();
  });

  it("says to wait, whatever the refused attempt's own error was", async () => {
    const page = await browser.context.newPage();
    for (let attempt = 0; attempt < 3; attempt += 1) {
      await signIn(page, server.url, "nobody@example.com", "not the password");
      await page.getByTestId("sign-in-message").waitFor();
    }
    expect(await page.getByTestId("sign-in-message").textContent()).toBe(
      "Too many attempts. Wait a few minutes and try again.",
    );
  });
});
