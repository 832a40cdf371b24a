import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { FeedbackProvider } from "../../ui/feedback/FeedbackProvider";
import { createPage } from "../../workspace/pageCreation";
import { deletePage, purgePage } from "../../workspace/pageLifecycle";
import { inertOperationsEnv, loggingEnv } from "../../workspace/testSessionEnv";
import { useWorkspace } from "../../workspace/workspaceContext";
import { WorkspaceProvider } from "../../workspace/WorkspaceProvider";
import { TabsProvider } from "../../navigation/tabs/TabsProvider";
import { ShortcutSheetProvider } from "../../navigation/shortcuts/sheet/ShortcutSheetProvider";
import { SettingsProvider } from "../../settings/SettingsProvider";
import { AppShell } from "../app/AppShell";
import { TrashScreen } from "./TrashScreen";

afterEach(cleanup);

let workspace: ReturnType<typeof useWorkspace> | null = null;
function Capture() {
  workspace = useWorkspace();
  return null;
}

async function renderTrash() {
  window.history.replaceState(null, "", "/trash");
  const { env } = loggingEnv({ startupPageIds: () => [] });
  render(
    <FeedbackProvider>
      <WorkspaceProvider
        userId="u1"
        email="a@b.c"
        fallback={null}
        env={env}
        operationsEnv={inertOperationsEnv}
      >
        <TabsProvider>
          <ShortcutSheetProvider>
            <SettingsProvider>
              <AppShell>
                <Capture />
                <TrashScreen />
              </AppShell>
            </SettingsProvider>
          </ShortcutSheetProvider>
        </TabsProvider>
      </WorkspaceProvider>
    </FeedbackProvider>,
  );
  await screen.findByTestId("trash-list");
  if (!workspace) throw new Error("no workspace");
  return workspace;
}

/**
 * Waits until the screen lists exactly these trashed pages. The workspace lists subscribe in an
 * effect after the first paint, so an edit made right after it shows up a render later.
 */
async function expectRows(ids: string[]) {
  await waitFor(() =>
    expect(screen.queryAllByTestId(/^trash-item-/).map((row) => row.dataset.testid)).toEqual(
      ids.map((id) => `trash-item-${id}`),
    ),
  );
}

describe("TrashScreen", () => {
  it("says so when the trash is empty", async () => {
    await renderTrash();
    expect(screen.getByTestId("trash-empty").textContent).toBe("The Trash is empty.");
  });

  it("lists a trashed page with a trashed child once and deletes both after asking about 1 sub-page", async () => {
    const { ws } = await renderTrash();
    act(() => {
      createPage(ws, { id: "top", parentId: null, title: "Top" });
      createPage(ws, { id: "kid", parentId: "top", title: "" });
      deletePage(ws, "top");
    });
    await expectRows(["top"]);
    fireEvent.click(screen.getByTestId("trash-delete-top"));
    expect((await screen.findByTestId("dialog-body")).textContent).toContain(
      "Its 1 sub-page is deleted too.",
    );
    fireEvent.click(screen.getByTestId("dialog-confirm"));
    await expectRows([]);
    expect(ws.getMap("pages").size).toBe(0);
    expect(await screen.findByText("Deleted forever")).toBeTruthy();
  });

  it("says so when another device deleted the page while the dialog was open", async () => {
    const { ws } = await renderTrash();
    act(() => {
      createPage(ws, { id: "p", parentId: null, title: "Plans" });
      deletePage(ws, "p");
    });
    fireEvent.click(await screen.findByTestId("trash-delete-p"));
    await screen.findByTestId("dialog-confirm");
    act(() => void purgePage(ws, "p"));
    fireEvent.click(screen.getByTestId("dialog-confirm"));
    expect(await screen.findByText("This page was already deleted.")).toBeTruthy();
    expect(screen.queryByText("Deleted forever")).toBeNull();
    await expectRows([]);
  });

  it("restores a page and says so", async () => {
    const { ws } = await renderTrash();
    act(() => {
      createPage(ws, { id: "p", parentId: null, title: "Plans" });
      deletePage(ws, "p");
    });
    fireEvent.click(await screen.findByTestId("trash-restore-p"));
    expect(await screen.findByText("Restored")).toBeTruthy();
    expect(await screen.findByTestId("trash-empty")).toBeTruthy();
    expect(await screen.findByTestId("sidebar-page-p")).toBeTruthy();
  });
});
