import { afterAll, beforeAll, expect } from "vitest";
import type { Locator, Page } from "playwright-core";
import { freshEmail, signIn, signUp } from "../account/accountPages.js";
import { linkFromMail } from "../account/mailOutbox.js";
import { launchBrowser, type TestBrowser } from "../support/browser.js";
import { startServer, type RunningServer } from "../support/server.js";

/** The password every editor test account uses. */
export const EDITOR_PASSWORD = "correct horse battery";

/**
 * Signs up a verified user on the page and waits for the signed-in shell; returns the e-mail. A
 * second user on the same server needs a name of its own, since the username follows it.
 */
export async function signUpVerified(
  page: Page,
  url: string,
  dataDir: string,
  name = "Editor Tester",
): Promise<string> {
  const email = freshEmail("editor");
  await signUp(page, url, { name, email, password: EDITOR_PASSWORD });
  await page.getByTestId("check-email-screen").waitFor();
  await page.goto((await linkFromMail(dataDir, email, /Verify/)).toString());
  await page.getByTestId("verify-email-done").waitFor();
  await page.goto(`${url}/`);
  await page.getByTestId("sidebar").waitFor();
  return email;
}

/** Signs the same user in on another page and waits for the shell. */
export async function signInAgain(page: Page, url: string, email: string): Promise<void> {
  await signIn(page, url, email, EDITOR_PASSWORD);
  await page.getByTestId("sidebar").waitFor();
}

/** Makes a new page from the sidebar, waits for its editor and gives the page's id. */
export async function newPage(page: Page): Promise<string> {
  const before = page.url();
  await page.getByTestId("sidebar-new-page").click();
  await page.waitForURL((url) => url.pathname.startsWith("/p/") && url.toString() !== before);
  await page.getByTestId("page-editor-ready").waitFor();
  return new URL(page.url()).pathname.split("/")[2] ?? "";
}

/** The editor's blocks as "tag:text" lines, nested list items included. */
export async function blocksOf(page: Page): Promise<string[]> {
  return page
    .getByTestId("page-editor")
    .evaluate((root) =>
      Array.from(
        root.children,
        (block) => `${block.tagName.toLowerCase()}:${block.textContent ?? ""}`,
      ),
    );
}

/** Waits until the condition holds, nudging the page to sync the way a window focus does. */
export async function eventually(
  page: Page,
  check: () => Promise<boolean>,
  withinMs = 20_000,
): Promise<void> {
  const deadline = Date.now() + withinMs;
  while (!(await check())) {
    if (Date.now() > deadline) throw new Error("the change did not arrive in time");
    await page.evaluate(() => window.dispatchEvent(new Event("focus")));
    await page.waitForTimeout(200);
  }
}

/**
 * Makes a new page and plays a script into its editor without pauses: "type:<text>" types,
 * "paste:<text>" pastes, "click:<selector>" clicks the first match inside the editor, and any
 * other step is a key press.
 */
export async function playOnNewPage(page: Page, steps: readonly string[]): Promise<void> {
  await newPage(page);
  await editor(page).click();
  await play(page, steps);
}

/** Plays a script of `playOnNewPage`'s steps into the focused editor, letting each step draw. */
export async function play(page: Page, steps: readonly string[]): Promise<void> {
  for (const step of steps) {
    if (step.startsWith("type:")) await page.keyboard.type(step.slice(5));
    else if (step.startsWith("paste:")) await paste(page, step.slice(6));
    else if (step.startsWith("click:")) await editor(page).locator(step.slice(6)).first().click();
    else await page.keyboard.press(step);
    await drawn(page);
  }
}

/**
 * Waits until the page has drawn what the last step did: a typist's next key comes after the
 * screen shows the last one, and a busy renderer can otherwise be handed keys faster than any
 * hand types them.
 */
function drawn(page: Page): Promise<void> {
  return page.evaluate(() => new Promise<void>((done) => requestAnimationFrame(() => done())));
}

/** The start of the focused element's markup, for a failure to say where the focus went. */
export const whereFocusIs = (page: Page): Promise<string> =>
  page.evaluate(() => document.activeElement?.outerHTML.slice(0, 80) ?? "nowhere");

/** The page's editor surface. */
export const editor = (page: Page) => page.getByTestId("page-editor");

/**
 * Waits until the editor itself holds the caret inside the element: a busy browser reports a
 * click's caret to the page after a while, and keys or a paste before that act at the old caret.
 */
export async function caretInside(element: Locator): Promise<void> {
  await expect
    .poll(() =>
      element.evaluate((inside) => {
        type Held = { anchor?: { key: string } } | null;
        const root = inside.closest("[data-lexical-editor]") as
          (Element & { __lexicalEditor?: { getEditorState(): { _selection: Held } } }) | null;
        const anchor = root?.__lexicalEditor?.getEditorState()._selection?.anchor?.key;
        const keysIn = (node: Node): string[] => [
          ...Object.entries(node)
            .filter(([name]) => name.startsWith("__lexicalKey_"))
            .map(([, key]) => String(key)),
          ...Array.from(node.childNodes).flatMap(keysIn),
        ];
        return anchor !== undefined && keysIn(inside).includes(anchor);
      }),
    )
    .toBe(true);
}

/** Pastes plain text into the focused editor the way the system clipboard does. */
export async function paste(page: Page, text: string): Promise<void> {
  await editor(page).evaluate((root, value) => {
    const data = new DataTransfer();
    data.setData("text/plain", value);
    root.dispatchEvent(
      new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }),
    );
  }, text);
}

/** A running server with one verified user, signed in on a page of its own browser. */
export interface EditorSuite {
  server: RunningServer;
  browser: TestBrowser;
  page: Page;
  email: string;
}

/**
 * How long a suite may take to start its server and browsers and sign its user up and in: a
 * few seconds on an idle machine, but a busy one beside another test run can take minutes, and
 * each step inside keeps its own bound.
 */
const SUITE_START_MS = 180_000;

/**
 * Gives the tests of the enclosing `describe` a server and a signed-in browser, started before
 * the first test and closed after the last; the fields are filled once `beforeAll` has run.
 */
export function signedInEditorSuite(env: NodeJS.ProcessEnv = {}): EditorSuite {
  const suite = {} as EditorSuite;
  beforeAll(async () => {
    [suite.server, suite.browser] = await Promise.all([startServer(env), launchBrowser()]);
    suite.page = await suite.browser.context.newPage();
    suite.email = await signUpVerified(suite.page, suite.server.url, suite.server.dataDir);
  }, SUITE_START_MS);
  afterAll(async () => {
    await suite.browser?.close();
    await suite.server?.stop();
  });
  return suite;
}

/** The same user signed in on two browsers of their own: `a` signed up, `b` signed in again. */
export interface TwoDeviceSuite {
  server: RunningServer;
  first: TestBrowser;
  second: TestBrowser;
  a: Page;
  b: Page;
}

/** Like `signedInEditorSuite`, with a second browser of the same user. */
export function twoDeviceEditorSuite(env: NodeJS.ProcessEnv = {}): TwoDeviceSuite {
  const suite = {} as TwoDeviceSuite;
  beforeAll(async () => {
    [suite.server, suite.first, suite.second] = await Promise.all([
      startServer(env),
      launchBrowser(),
      launchBrowser(),
    ]);
    suite.a = await suite.first.context.newPage();
    const email = await signUpVerified(suite.a, suite.server.url, suite.server.dataDir);
    suite.b = await suite.second.context.newPage();
    await signInAgain(suite.b, suite.server.url, email);
  }, SUITE_START_MS);
  afterAll(async () => {
    await Promise.all([suite.first?.close(), suite.second?.close()]);
    await suite.server?.stop();
  });
  return suite;
}

/** Opens a page of the app in a new tab of `beside`'s browser, laid out as a touch phone. */
export async function openOnPhone(beside: Page, url: string): Promise<Page> {
  const phone = await beside.context().newPage();
  const cdp = await beside.context().newCDPSession(phone);
  await cdp.send("Emulation.setDeviceMetricsOverride", {
    width: 390,
    height: 800,
    deviceScaleFactor: 2,
    mobile: true,
  });
  await cdp.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
  await phone.goto(url);
  await phone.getByTestId("page-editor-ready").waitFor();
  return phone;
}

/**
 * Makes the page's visual viewport this many points shorter than the window, as an on-screen
 * keyboard rising from the bottom does; 0 lowers it again.
 */
export async function emulateKeyboard(page: Page, height: number): Promise<void> {
  await page.evaluate((keyboard) => {
    const viewport = window.visualViewport;
    if (!viewport) throw new Error("no visual viewport");
    if (keyboard > 0)
      Object.defineProperty(viewport, "height", {
        configurable: true,
        get: () => window.innerHeight - keyboard,
      });
    else delete (viewport as { height?: number }).height;
    viewport.dispatchEvent(new Event("resize"));
  }, height);
}
