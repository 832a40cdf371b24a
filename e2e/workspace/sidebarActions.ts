import type { Page } from "playwright-core";

/** Chooses an item of a page row's action menu. */
export async function chooseFromRowMenu(page: Page, pageId: string, item: string): Promise<void> {
  await page.getByTestId(`sidebar-menu-${pageId}`).click();
  await page
    .getByTestId("page-row-menu")
    .getByRole("menuitem", { name: item, exact: true })
    .click();
}

/** Waits until the sidebar says the server has everything made here. */
export async function waitUntilSynced(page: Page): Promise<void> {
  await page
    .getByTestId("sidebar-sync")
    .filter({ hasText: /^\s*Synced\s*$/ })
    .waitFor();
}

/** Signs out through the sidebar's account menu, once everything made here has synced. */
export async function signOutFromSidebar(page: Page): Promise<void> {
  const asked = page
    .getByTestId("app-dialog")
    .filter({ hasText: "Sign out with unsynced changes?" });
  for (;;) {
    // Signing out with unsynced changes asks first; a busy machine may still be uploading the
    // last edit, or a page opened just now may settle its content after "Synced" showed.
    await waitUntilSynced(page);
    await page.getByTestId("sidebar-account").click();
    await page.getByTestId("account-menu").getByRole("menuitem", { name: "Sign out" }).click();
    await page.getByTestId("sign-in-screen").or(asked).waitFor();
    if (!(await asked.isVisible())) return;
    await asked.getByRole("button", { name: "Cancel" }).click();
  }
}
