import crypto from "node:crypto";
import type { Page, Response } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { editor, newPage, openOnPhone, signUpVerified } from "../editor/editorSession.js";
import { writeReminderTodo } from "../notifications/reminderChip.js";
import { api } from "../support/pageApi.js";
import { launchBrowser, type TestBrowser } from "../support/browser.js";
import { startServer, type RunningServer } from "../support/server.js";

const badge = (page: Page) => page.getByTestId("sidebar").getByTestId("notification-badge");

async function chooseTextSize(page: Page, short: string): Promise<void> {
  await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
  await page.keyboard.press("Control+Comma");
  const settings = page.getByTestId("settings-modal");
  await settings.locator('[data-section-entry="preferences"]').click();
  await settings
    .getByRole("radiogroup", { name: "Text size" })
    .getByText(short, { exact: true })
    .click();
  await page.keyboard.press("Escape");
  await settings.waitFor({ state: "detached" });
}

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
    await expect.poll(notices).toHaveLength(1);
    expect((await notices())[0]).toMatchObject({
      title: "Reminder",
      body: expect.stringContaining("Call the <b>bank</b>"),
    });

    // The window shows the chip in its own words, next to the hidden stored label.
    await editor(first)
      .locator(`.pgw-reminder[data-reminder-at="${at}"]`)
      .waitFor({ state: "attached" });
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
    await expect.poll(() => badge(first).count()).toBe(0);
  });

  it("sets a reminder on a to-do from Ctrl+Alt+R, claims it, moves it from its chip, and removes it with its space", async () => {
    const pageId = await newPage(first);
    // A claim goes out once the page with its chip is on the server, so none is refused as early.
    const claims: number[] = [];
    const recordClaims = (response: Response) => {
      if (new URL(response.url()).pathname === "/api/reminders/claim")
        claims.push(response.status());
    };
    first.on("response", recordClaims);
    await editor(first).click();
    await first.keyboard.type("A paragraph");
    // In a paragraph the key does nothing; the menu opened below is the to-do's alone.
    await first.keyboard.press("Control+Alt+KeyR");
    await first.keyboard.press("Enter");
    await first.keyboard.type("[] Buy milk");
    await editor(first).locator("li").getByText("Buy milk").waitFor();
    await first.keyboard.press("Control+Alt+KeyR");
    const menu = first.getByTestId("reminder-menu");
    await menu.getByText("Remind me").waitFor();
    expect(await first.getByTestId("reminder-menu").count()).toBe(1);
    await menu.getByText("Tomorrow", { exact: true }).click();
    const chip = editor(first).locator(".pgw-reminder");
    await chip.waitFor();
    expect(await chip.textContent()).toMatch(/^⏰ /);
    // Settings › Text size reaches the page text, and the chip's local label with it.
    const labelSize = () =>
      chip.evaluate((el: HTMLElement) => el.style.getPropertyValue("--pgw-reminder-size"));
    expect(await labelSize()).toBe("16px");
    await chooseTextSize(first, "XL");
    await expect.poll(labelSize).toBe("20px");
    expect(await editor(first).evaluate((root) => getComputedStyle(root).fontSize)).toBe("20px");
    await chooseTextSize(first, "M");
    await expect.poll(labelSize).toBe("16px");
    await expect
      .poll(
        async () =>
          (
            (await api(first, "GET", "/api/reminders/upcoming?limit=50")).body!.reminders as {
              pageId: string;
              excerpt: string;
            }[]
          ).filter((r) => r.pageId === pageId),
        { timeout: 90_000 },
      )
      .toEqual([expect.objectContaining({ excerpt: "Buy milk" })]);
    first.off("response", recordClaims);
    expect(claims.length).toBeGreaterThan(0);
    expect(claims.filter((status) => status !== 200)).toEqual([]);

    // The palette opens the bell's panel on its upcoming list, which shows the claimed to-do.
    await first.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
    await first.keyboard.press("Control+k");
    await first.getByTestId("quick-switcher-input").fill(">Upcoming reminders");
    await first.getByTestId("switcher-command-app.upcomingReminders").click();
    const panel = first.getByTestId("notifications-panel");
    await expect
      .poll(() => panel.getByRole("tab", { name: /Upcoming/ }).getAttribute("aria-selected"))
      .toBe("true");
    await panel.getByText("Buy milk").waitFor();
    await first.keyboard.press("Escape");
    await panel.waitFor({ state: "detached" });

    // A click on the chip opens its menu; the form sets a time of one's own.
    await chip.click();
    await first.getByTestId("reminder-menu").getByText("Pick a date and time…").click();
    const form = first.getByRole("dialog", { name: "Reminder date and time" });
    await form.getByLabel("Remind me at").fill("2030-01-02T10:30");
    expect(await first.getByTestId("reminder-menu").count()).toBe(0);
    await form.getByRole("button", { name: "Set reminder" }).click();
    const picked = await first.evaluate(() => new Date("2030-01-02T10:30").toISOString());
    await editor(first).locator(`.pgw-reminder[data-reminder-at="${picked}"]`).waitFor();
    expect(await form.count()).toBe(0);

    await editor(first).locator("li").getByText("Buy milk").click();
    await first.keyboard.press("Control+Alt+KeyR");
    await first.getByTestId("reminder-menu").getByText("Remove reminder").click();
    await expect.poll(() => chip.count()).toBe(0);
    expect(await editor(first).locator("li").first().textContent()).toBe("Buy milk");
  }, 150_000);

  it("on a phone-width window the bell's panel is a bottom sheet whose list takes at most 70 % of the height", async () => {
    const pageId = await newPage(first);
    const phone = await openOnPhone(first, `${server.url}/p/${pageId}`);
    await phone.getByTestId("page-header").getByTestId("notification-bell").click();
    const panel = phone.getByTestId("notifications-panel");
    // The sheet rises from the bottom edge and spans the window's width.
    await expect
      .poll(async () => {
        const box = await panel.boundingBox();
        return box && { left: box.x, width: box.width, bottom: Math.round(box.y + box.height) };
      })
      .toEqual({ left: 0, width: 390, bottom: 800 });
    const list = panel.getByTestId("notifications-list");
    expect(await list.evaluate((element) => getComputedStyle(element).maxHeight)).toBe("560px");
    await panel.getByRole("tab", { name: /Upcoming/ }).click();
    await phone.getByTestId("notifications-backdrop").click({ position: { x: 195, y: 100 } });
    await panel.waitFor({ state: "detached" });
    await phone.close();
  });
});
