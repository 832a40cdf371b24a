import crypto from "node:crypto";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { editor, newPage, signUpVerified } from "../editor/editorSession.js";
import { api, writeReminderTodo } from "../notifications/reminderChip.js";
import { launchBrowser, type TestBrowser } from "../support/browser.js";
import { startServer, type RunningServer } from "../support/server.js";

const badge = (page: Page) => page.getByTestId("sidebar").getByTestId("notification-badge");

describe("reminders and the bell through the real server", () => {
  let server: RunningServer;
  let browser: TestBrowser;
  let first: Page;
  let second: Page;

  beforeAll(async () => {
    // Reminders are a beta feature; every user of this server is a beta tester.
    [server, browser] = await Promise.all([
      startServer({ PAGEWELL_BETA_TESTERS: "all" }),
      launchBrowser(),
    ]);
    // Browser notices are recorded, as if the person had allowed them.
    await browser.context.addInitScript(() => {
      const shown: unknown[] = [];
      (window as unknown as { __notices: unknown[] }).__notices = shown;
      class RecordingNotification {
        static permission = "granted";
        static requestPermission = async () => "granted";
        onclick: (() => void) | null = null;
        constructor(title: string, options: { body?: string; tag?: string } = {}) {
          shown.push({ title, ...options });
        }
        close() {}
      }
      Object.defineProperty(window, "Notification", { value: RecordingNotification });
    });
    first = await browser.context.newPage();
    await signUpVerified(first, server.url, server.dataDir);
    second = await browser.context.newPage();
    await second.goto(`${server.url}/`);
    await second.getByTestId("sidebar").waitFor();
  });
  afterAll(async () => {
    await browser?.close();
    await server?.stop();
  });

  it("fires a reminder into the bell and one notice, and a snooze in one window moves the chip in the other", async () => {
    const pageId = await newPage(first);
    await editor(first).click();
    await first.keyboard.type("Plans");
    await expect
      .poll(async () => (await api(first, "GET", `/api/pages/${pageId}/discussion`)).status, {
        timeout: 20_000,
      })
      .toBe(200);
    const userId = (await api(first, "GET", "/api/auth/get-session")).body!.user as { id: string };
    const reminderId = crypto.randomBytes(16).toString("hex");
    const at = new Date(Date.now() + 3_000).toISOString();
    await writeReminderTodo(first, pageId, "Call the <b>bank</b>", {
      id: reminderId,
      at,
      by: userId.id,
      label: "⏰ soon",
    });
    const claim = await api(first, "POST", "/api/reminders/claim", {
      pageId,
      reminderId,
      at,
      text: "Call the <b>bank</b>",
    });
    expect(claim.status).toBe(200);

    await expect.poll(() => badge(first).textContent(), { timeout: 30_000 }).toBe("1");
    await expect.poll(() => badge(second).textContent(), { timeout: 30_000 }).toBe("1");
    // One notice in all: each window alerts only what no window alerted before.
    const notices = async () =>
      (
        await Promise.all(
          [first, second].map((page) =>
            page.evaluate(() => (window as unknown as { __notices: unknown[] }).__notices),
          ),
        )
      ).flat();
    await expect.poll(notices, { timeout: 20_000 }).toHaveLength(1);
    expect((await notices())[0]).toMatchObject({
      title: "Reminder",
      body: expect.stringContaining("Call the <b>bank</b>"),
    });

    await editor(first).getByText("⏰ soon").waitFor();
    await second.getByTestId("sidebar").getByTestId("notification-bell").click();
    const row = second.getByTestId("notification-row").first();
    await row.getByText("Reminder", { exact: true }).waitFor();
    // Other people's text is shown as text, never as markup.
    await row.getByText("Call the <b>bank</b>", { exact: true }).waitFor();
    await row.getByRole("button", { name: "Snooze 1 hour" }).click();
    await second.getByText(/^Reminder moved to /).waitFor();
    await row.getByText(/^Next: /).waitFor();

    // The chip moved in the page open in the other window, and reading cleared its badge.
    await expect
      .poll(async () => (await editor(first).textContent()) ?? "", { timeout: 20_000 })
      .not.toContain("⏰ soon");
    expect(await editor(first).textContent()).toMatch(/⏰ .*\d{2}:\d{2}/);
    await expect.poll(() => badge(first).count(), { timeout: 20_000 }).toBe(0);
  });
});
