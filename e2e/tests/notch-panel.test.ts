import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { signIn } from "../account/accountPages.js";
import { verifiedAccount, emit, hostCalls } from "../desktop/desktopWindow.js";
import { EDITOR_PASSWORD, eventually } from "../editor/editorSession.js";
import { desktopPage, motion } from "../desktop/notchWindows.js";
import { launchBrowser, type TestBrowser } from "../support/browser.js";
import { api } from "../support/pageApi.js";
import { startServer, type RunningServer } from "../support/server.js";

describe("the notch panel beside window main", () => {
  let server: RunningServer;
  let browser: TestBrowser;
  let main: Page;
  let notch: Page;
  let web: Page;
  beforeAll(async () => {
    [server, browser] = await Promise.all([startServer(), launchBrowser()]);
    const email = await verifiedAccount(browser, server);
    // A plain browser page of the same user asks the server what it holds.
    web = await browser.context.newPage();
    await signIn(web, server.url, email, EDITOR_PASSWORD);
    await web.getByTestId("sidebar").waitFor();
    main = await desktopPage(browser, server.url, "main");
    await signIn(main, server.url, email, EDITOR_PASSWORD);
    await main.getByTestId("sidebar").waitFor();
    notch = await desktopPage(browser, server.url, "notch");
    await notch.goto(`${server.url}/notch`);
  });
  afterAll(async () => {
    await browser?.close();
    await server?.stop();
  });

  it("opens on a fresh Notch page whose typing reaches main and the server", async () => {
    await emit(notch, "notch://motion", motion(1, "open"));
    const editor = notch.getByTestId("notch-editor").getByTestId("page-editor");
    await editor.waitFor();
    await expect.poll(() => notch.getByTestId("notch-title").inputValue()).toBe("Notch");
    await expect
      .poll(() =>
        notch.getByTestId("notch-root").evaluate((root) => getComputedStyle(root).opacity),
      )
      .toBe("1");
    await editor.click();
    await notch.keyboard.type("call the plumber");
    await main.getByTestId("sidebar").getByText("Notch", { exact: true }).click();
    await expect
      .poll(() => main.getByTestId("page-editor").innerText())
      .toContain("call the plumber");
    await eventually(main, async () => {
      const found = await api<{ results?: { title: string }[] }>(
        web,
        "GET",
        "/api/pages/search?q=plumber",
      );
      return (found.body.results ?? []).some((result) => result.title === "Notch");
    });
    // A change in main reaches the panel live.
    await main.getByTestId("page-editor").getByText("call the plumber").click();
    await main.keyboard.press("End");
    await main.keyboard.type(" today");
    await expect.poll(() => editor.innerText()).toContain("call the plumber today");
  });

  it("closes on a close record and answers it, but not a close that an open supersedes", async () => {
    await emit(notch, "notch://motion", motion(2, "close"));
    await expect
      .poll(async () => (await hostCalls(notch, "notch_closed")).map((call) => call.args))
      .toEqual([{ seq: 2 }]);
    await emit(notch, "notch://motion", motion(3, "open"));
    // The host sends a close and, before it ends, an open.
    await notch.evaluate(
      ([close, open]) => {
        const mock = (
          window as unknown as { __PAGEWELL_MOCK__: { emit(e: string, p: unknown): void } }
        ).__PAGEWELL_MOCK__;
        mock.emit("notch://motion", close);
        mock.emit("notch://motion", open);
      },
      [motion(4, "close"), motion(5, "open")] as const,
    );
    // An older record arriving late changes nothing.
    await emit(notch, "notch://motion", motion(4, "close"));
    await expect
      .poll(() =>
        notch.evaluate(
          () =>
            (window as unknown as { __notchQA: { record: { seq: number } } }).__notchQA.record.seq,
        ),
      )
      .toBe(5);
    await emit(notch, "notch://motion", motion(6, "close"));
    await expect
      .poll(async () => (await hostCalls(notch, "notch_closed")).map((call) => call.args))
      .toEqual([{ seq: 2 }, { seq: 6 }]);
    await emit(notch, "notch://motion", motion(7, "open"));
  });

  it("lets Escape close an open overlay first, then hide the panel", async () => {
    // The notch's editor offers no menus of its own; a dialog stands for any overlay.
    await notch.evaluate(() => {
      const dialog = document.createElement("div");
      dialog.setAttribute("role", "dialog");
      dialog.tabIndex = -1;
      dialog.addEventListener("keydown", (event) => {
        if (event.key === "Escape") dialog.remove();
      });
      document.body.append(dialog);
      dialog.focus();
    });
    await notch.keyboard.press("Escape");
    await notch.locator('[role="dialog"]').waitFor({ state: "detached" });
    expect(await hostCalls(notch, "notch_hide")).toEqual([]);
    await notch.getByTestId("notch-editor").getByTestId("page-editor").click();
    await notch.keyboard.press("Escape");
    await expect.poll(async () => (await hostCalls(notch, "notch_hide")).length).toBe(1);
  });

  it("makes a new note whose title reaches main, and flips back with the keys", async () => {
    await notch.getByRole("button", { name: "New note" }).click();
    await expect
      .poll(() => notch.getByTestId("notch-title").getAttribute("placeholder"))
      .toBe("Quick note");
    await notch.getByTestId("notch-title").fill("Groceries");
    await notch.keyboard.press("Control+[");
    await expect.poll(() => notch.getByTestId("notch-title").inputValue()).toBe("Notch");
    await eventually(main, async () => {
      const found = await api<{ results?: { title: string }[] }>(
        web,
        "GET",
        "/api/pages/search?q=Groceries",
      );
      return (found.body.results ?? []).some((result) => result.title === "Groceries");
    });
    await notch.keyboard.press("Control+]");
    await expect.poll(() => notch.getByTestId("notch-title").inputValue()).toBe("Groceries");
  });

  it("stops horizontal wheel scrolling only while swiping is on", async () => {
    const wheel = () =>
      notch.getByTestId("notch-root").evaluate((root) => {
        const event = new WheelEvent("wheel", {
          deltaX: 60,
          deltaY: 0,
          cancelable: true,
          bubbles: true,
        });
        root.dispatchEvent(event);
        return event.defaultPrevented;
      });
    expect(await wheel()).toBe(true);
    const deck = await notch.evaluate(
      () => (window as unknown as { __notchQA: { deck: unknown; notchId: string } }).__notchQA,
    );
    await emit(notch, "notch://deck", {
      notchId: deck.notchId,
      pages: deck.deck,
      config: { left: ["logo"], right: ["new", "flip", "pin"], drops: true, swipe: false },
      typedTables: null,
    });
    await expect.poll(wheel).toBe(false);
  });
});
