/** Thrown by `deleteForever` for a page no longer in the workspace: another device got there first. */
export class PageAlreadyDeletedError extends Error {
  constructor(pageId: string) {
    super(`Page ${pageId} is already deleted`);
    this.name = "PageAlreadyDeletedError";
  }
}

/**
 * Deletes a page for good and says how it went in a toast. A page another device deleted while
 * the confirmation was open is gone either way, so that is said plainly; any other failure is a
 * fault of this device and is logged too. Answers whether the page is gone now.
 */
export async function deleteForeverWithToast(
  run: () => Promise<void>,
  toast: (message: string) => void,
): Promise<boolean> {
  try {
    await run();
  } catch (error) {
    if (error instanceof PageAlreadyDeletedError) {
      toast("This page was already deleted.");
      return true;
    }
    console.warn("[trash] delete forever failed:", error);
    toast("Could not delete the page forever.");
    return false;
  }
  toast("Deleted forever");
  return true;
}
