import type { Page } from "playwright-core";

/** A fresh address for each account a test creates. */
export function freshEmail(tag: string): string {
  return `${tag}-${Date.now().toString(36)}${Math.random().toString(36).slice(2, 6)}@example.com`;
}

/** Fills and sends the sign-up form; the username follows the name unless one is given. */
export async function signUp(
  page: Page,
  base: string,
  account: { name: string; email: string; password: string; handle?: string },
): Promise<void> {
  await page.goto(`${base}/sign-up`);
  await page.getByLabel("Name", { exact: true }).fill(account.name);
  await page.getByLabel("Email", { exact: true }).fill(account.email);
  if (account.handle !== undefined) await page.getByLabel("Username").fill(account.handle);
  await page.getByLabel("Password", { exact: true }).fill(account.password);
  await page.getByLabel("Confirm password").fill(account.password);
  await page.getByTestId("sign-up-submit").click();
}

/** Fills and sends the sign-in form. */
export async function signIn(
  page: Page,
  base: string,
  email: string,
  password: string,
): Promise<void> {
  await page.goto(`${base}/sign-in`);
  await page.getByLabel("Email", { exact: true }).fill(email);
  await page.getByLabel("Password", { exact: true }).fill(password);
  await page.getByTestId("sign-in-submit").click();
}
