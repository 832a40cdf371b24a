import type { Page } from "playwright-core";

/** Chooses an item of a page row's action menu. */
export async function chooseFromRowMenu(page: Page, pageId: string, item: string): Promise<void> {
  await page.getByTestId(`sidebar-menu-${pageId}`).click();
  await page
    .getByTestId("page-row-menu")
    .getByRole("menuitem", { name: item, exact: true })
    .click();
}

/** Signs out through the sidebar's account menu. */
export async function signOutFromSidebar(page: Page): Promise<void> {
  // Signing out with unsynced changes asks first; a busy machine may still be uploading the last edit.
  await page
    .getByTestId("sidebar-sync")
    .filter({ hasText: /^\s*Synced\s*$/ })
    .waitFor();
  await page.getByTestId("sidebar-account").click();
  await page.getByTestId("account-menu").getByRole("menuitem", { name: "Sign out" }).click();
}
