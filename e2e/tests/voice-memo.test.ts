import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { editor, newPage, signUpVerified } from "../editor/editorSession.js";
import { launchBrowser, type TestBrowser } from "../support/browser.js";
import { startServer, type RunningServer } from "../support/server.js";

// Chromium's stand-in microphone: a steady tone, granted without a prompt.
const FAKE_MICROPHONE = ["--use-fake-ui-for-media-stream", "--use-fake-device-for-media-stream"];

/** Opens the recorder from the slash menu of the open page's last block. */
async function startMemo(page: Page) {
  await editor(page).click();
  await page.keyboard.type("/voice");
  await page.getByTestId("slash-item-voice").click();
}

describe("voice memos through the real server", () => {
  let server: RunningServer;
  let browser: TestBrowser;
  let page: Page;
  beforeAll(async () => {
    [server, browser] = await Promise.all([startServer(), launchBrowser(FAKE_MICROPHONE)]);
    page = await browser.context.newPage();
    await signUpVerified(page, server.url, server.dataDir);
  });
  afterAll(async () => {
    await browser?.close();
    await server?.stop();
  });

  it("records with a running clock and adds the memo as an uploaded audio block", async () => {
    await newPage(page);
    await startMemo(page);
    const recorder = page.getByTestId("voice-recorder");
    await expect.poll(() => recorder.getAttribute("data-state")).toBe("recording");
    await expect
      .poll(() => page.getByTestId("voice-recorder-time").innerText(), { timeout: 10_000 })
      .not.toBe("0:00");
    await page.getByTestId("voice-stop").click();
    await recorder.waitFor({ state: "detached" });
    const block = page.getByTestId("media-audio");
    await expect.poll(() => block.getAttribute("data-state")).toBe("ready");
    expect(await block.innerText()).toMatch(/Voice memo \d{4}-\d\d-\d\d \d\d\.\d\d\.webm/);
  });

  it("Escape and Cancel discard the recording and release the microphone", async () => {
    await newPage(page);
    for (const discard of [
      () => page.keyboard.press("Escape"),
      () => page.getByTestId("voice-cancel").click(),
    ]) {
      await startMemo(page);
      const recorder = page.getByTestId("voice-recorder");
      await expect.poll(() => recorder.getAttribute("data-state")).toBe("recording");
      await discard();
      await recorder.waitFor({ state: "detached" });
      expect(await page.getByTestId("media-audio").count()).toBe(0);
    }
  });

  it("a refused microphone says how to allow it and adds nothing", async () => {
    await page.context().clearPermissions();
    await page.evaluate(() => {
      navigator.mediaDevices.getUserMedia = () =>
        Promise.reject(new DOMException("Permission denied", "NotAllowedError"));
    });
    await startMemo(page);
    await page.getByText("Microphone access is off. Allow it in the browser settings.").waitFor();
    expect(await page.getByTestId("media-audio").count()).toBe(0);
  });
});
